0compteur 7
signature AAAA
