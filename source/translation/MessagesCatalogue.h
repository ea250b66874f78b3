/*
 * The three X-macro lists are the only place where keys are written. Each list is expanded with
 * different one-argument macros: here into extern declarations and +1 counters, and in
 * MessagesCatalogue.cpp into definitions and catalogue entries. Adding a key to a list therefore
 * adds its variable and its catalogue entry and updates the counts with no other edit. Inserting a
 * key in the middle of the country list moves every later country to a new number.
 */
#pragma once

#include <QString>

#include <span>

// The message catalogue: one global text per message key, filled for the current language by
// TTranslation::TranslateLesMessages and read by its key everywhere else. The keys are variable
// names, so a misspelt key does not build. Every text is empty until the first filling; a key
// without a usable row in "Messages.csv" then holds the key itself.
//
// The three groups are filled in this order; the position of a country in its group is the
// country number stored by the account.

// clang-format off
// The hub's own messages; from the failure of a download on, additions of this port (the names of
// the picture buttons for assistive tools, the empty software page, the proxy's credentials, an
// address no browser took, the units of a download's size, a catalogue that did not come, the desktop
// notifications' texts, the dots of the slide shows, a download folder with no room left,
// the tray menu's entries, the tutorial player's own window, the system package service's outcomes and states).
#define ZELVO_MESSAGES_HUB(X) \
    X(lb_telechargementenattente) \
    X(lb_telechargementencours) \
    X(lb_telechargementannule) \
    X(lb_annuler) \
    X(lb_fermer) \
    X(lb_tousLesTutoriels) \
    X(lb_enSavoirPlus) \
    X(lb_installer) \
    X(lb_miseAJour) \
    X(lb_ouvrir) \
    X(lb_nePlusAfficherCetteNews) \
    X(lb_consulter) \
    X(lb_avertissementAfficherNews) \
    X(lb_zelvoSoftwareHub) \
    X(lb_maj) \
    X(lb_new) \
    X(lb_outilDeConception) \
    X(lb_outilDeSelection) \
    X(lb_outilDeChiffrage) \
    X(lb_telechargementechoue) \
    X(lb_menu) \
    X(lb_changerDeVue) \
    X(lb_retour) \
    X(lb_compte) \
    X(lb_logiciels) \
    X(lb_aucunLogiciel) \
    X(lb_proxy) \
    X(lb_proxyDemandeIdentification) \
    X(lb_proxyIdentifiantsRefuses) \
    X(lb_nomDUtilisateur) \
    X(lb_memoriser) \
    X(lb_adresseNonOuverte) \
    X(lb_octets) \
    X(lb_kiloOctets) \
    X(lb_megaOctets) \
    X(lb_gigaOctets) \
    X(lb_catalogueNonCharge) \
    X(lb_echecHorsLigne) \
    X(lb_echecTls) \
    X(lb_echecConnexion) \
    X(lb_echecIdentifiantsProxy) \
    X(lb_echecDelai) \
    X(lb_echecServeur) \
    X(lb_echecIllisible) \
    X(lb_reessayer) \
    X(lb_catalogueEnregistreLe) \
    X(lb_notificationTitre) \
    X(lb_notificationMiseAJourHub) \
    X(lb_notificationMiseAJourLogiciels) \
    X(lb_actualiteNumero) \
    X(lb_imageNumero) \
    X(lb_disquePlein) \
    X(lb_zoneNotificationOuvrir) \
    X(lb_zoneNotificationQuitter) \
    X(lb_installateurPaquet) \
    X(lb_installateurInconnu) \
    X(lb_appImageNonPlacee) \
    X(lb_tutorielVideo) \
    X(lb_paquetInstalle) \
    X(lb_paquetRetire) \
    X(lb_paquetAnnule) \
    X(lb_paquetNonAutorise) \
    X(lb_paquetDejaInstalle) \
    X(lb_paquetNonInstalle) \
    X(lb_paquetPlaceInsuffisante) \
    X(lb_paquetVerrouille) \
    X(lb_paquetFichierInvalide) \
    X(lb_paquetEndommage) \
    X(lb_programmeNonSur) \
    X(lb_paquetDependances) \
    X(lb_paquetEchec) \
    X(lb_packageKitAbsent) \
    X(lb_packageKitDisparu) \
    X(lb_paquetEtatAttente) \
    X(lb_paquetEtatAutorisation) \
    X(lb_paquetEtatTelechargement) \
    X(lb_paquetEtatVerification) \
    X(lb_paquetEtatInstallation) \
    X(lb_paquetEtatRetrait) \
    X(lb_paquetEtatAnnulation) \
    X(lb_paquetEtatFin) \
    X(lb_paquetEtatEnCours) \
    X(lb_hubPaquetInstalle) \
    X(lb_desinstaller) \
    X(lb_desinstallerConfirmation) \
    X(lb_desinstallationEchouee) \
    X(lb_oui) \
    X(lb_non) \
    X(lb_ok)

// The country names, by country number (0 Afghanistan ... 61 Espagne, 69 France, 76 GrandeBretagne).
#define ZELVO_MESSAGES_PAYS(X) \
    X(lb_userLogin_Afghanistan) \
    X(lb_userLogin_AfriqueduSud) \
    X(lb_userLogin_Albanie) \
    X(lb_userLogin_Algérie) \
    X(lb_userLogin_Allemagne) \
    X(lb_userLogin_Andorre) \
    X(lb_userLogin_Angola) \
    X(lb_userLogin_Anguilla) \
    X(lb_userLogin_AntiguaetBarbade) \
    X(lb_userLogin_Antillesnéerlandaises) \
    X(lb_userLogin_ArabieSaoudite) \
    X(lb_userLogin_Argentine) \
    X(lb_userLogin_Arménie) \
    X(lb_userLogin_Aruba) \
    X(lb_userLogin_Australie) \
    X(lb_userLogin_Autriche) \
    X(lb_userLogin_Azerbaïdjan) \
    X(lb_userLogin_Bahamas) \
    X(lb_userLogin_Bahrein) \
    X(lb_userLogin_Bangladesh) \
    X(lb_userLogin_Barbade) \
    X(lb_userLogin_Belgique) \
    X(lb_userLogin_Belize) \
    X(lb_userLogin_Bénin) \
    X(lb_userLogin_Bermudes) \
    X(lb_userLogin_Bhoutan) \
    X(lb_userLogin_Biélorussie) \
    X(lb_userLogin_Birmanie) \
    X(lb_userLogin_Bolivie) \
    X(lb_userLogin_Botswana) \
    X(lb_userLogin_Brésil) \
    X(lb_userLogin_BruneiDarussalam) \
    X(lb_userLogin_Bulgarie) \
    X(lb_userLogin_BurkinaFaso) \
    X(lb_userLogin_Burundi) \
    X(lb_userLogin_Cambodge) \
    X(lb_userLogin_Cameroun) \
    X(lb_userLogin_Canada) \
    X(lb_userLogin_CapVert) \
    X(lb_userLogin_Cayman) \
    X(lb_userLogin_CentreAfrique) \
    X(lb_userLogin_Chili) \
    X(lb_userLogin_Chine) \
    X(lb_userLogin_Chypre) \
    X(lb_userLogin_Colombie) \
    X(lb_userLogin_Comores) \
    X(lb_userLogin_Congo) \
    X(lb_userLogin_CoréeduNord) \
    X(lb_userLogin_CoréeduSud) \
    X(lb_userLogin_CostaRica) \
    X(lb_userLogin_CôtedIvoire) \
    X(lb_userLogin_Croatie) \
    X(lb_userLogin_Cuba) \
    X(lb_userLogin_Danemark) \
    X(lb_userLogin_Djibouti) \
    X(lb_userLogin_Dominique) \
    X(lb_userLogin_Egypte) \
    X(lb_userLogin_ElSalvador) \
    X(lb_userLogin_EmiratsArabesunis) \
    X(lb_userLogin_Equateur) \
    X(lb_userLogin_Erythrée) \
    X(lb_userLogin_Espagne) \
    X(lb_userLogin_Estonie) \
    X(lb_userLogin_EtatsUnis) \
    X(lb_userLogin_Ethiopie) \
    X(lb_userLogin_Falkland) \
    X(lb_userLogin_Féroé) \
    X(lb_userLogin_Fidji) \
    X(lb_userLogin_Finlande) \
    X(lb_userLogin_France) \
    X(lb_userLogin_Francemétropolitaine) \
    X(lb_userLogin_Gabon) \
    X(lb_userLogin_Gambie) \
    X(lb_userLogin_Géorgie) \
    X(lb_userLogin_Ghana) \
    X(lb_userLogin_Gibraltar) \
    X(lb_userLogin_GrandeBretagne) \
    X(lb_userLogin_Grèce) \
    X(lb_userLogin_Grenade) \
    X(lb_userLogin_Groenland) \
    X(lb_userLogin_Guadeloupe) \
    X(lb_userLogin_Guam) \
    X(lb_userLogin_Guatemala) \
    X(lb_userLogin_Guinée) \
    X(lb_userLogin_GuinéeBissau) \
    X(lb_userLogin_Guyane) \
    X(lb_userLogin_Guyanefrançaise) \
    X(lb_userLogin_Haïti) \
    X(lb_userLogin_Honduras) \
    X(lb_userLogin_HongKong) \
    X(lb_userLogin_Hongrie) \
    X(lb_userLogin_IleChristmas) \
    X(lb_userLogin_IleMaurice) \
    X(lb_userLogin_IlesBouvet) \
    X(lb_userLogin_IlesCocos) \
    X(lb_userLogin_IlesCook) \
    X(lb_userLogin_IlesHeardetMacDonald) \
    X(lb_userLogin_IlesSalomon) \
    X(lb_userLogin_IlesSvalbaardetJanMayen) \
    X(lb_userLogin_IlesTurquesetCaïques) \
    X(lb_userLogin_IlesViergesbritanniques) \
    X(lb_userLogin_IlesViergesdesEtatsUnis) \
    X(lb_userLogin_Inde) \
    X(lb_userLogin_Indonésie) \
    X(lb_userLogin_Irak) \
    X(lb_userLogin_Iran) \
    X(lb_userLogin_Irlande) \
    X(lb_userLogin_Islande) \
    X(lb_userLogin_Israël) \
    X(lb_userLogin_Italie) \
    X(lb_userLogin_Jamaïque) \
    X(lb_userLogin_Japon) \
    X(lb_userLogin_Jordanie) \
    X(lb_userLogin_Kazakhstan) \
    X(lb_userLogin_Kenya) \
    X(lb_userLogin_Kirghizistan) \
    X(lb_userLogin_Kiribati) \
    X(lb_userLogin_Koweït) \
    X(lb_userLogin_Laos) \
    X(lb_userLogin_Lesotho) \
    X(lb_userLogin_Lettonie) \
    X(lb_userLogin_Liban) \
    X(lb_userLogin_Libéria) \
    X(lb_userLogin_Libye) \
    X(lb_userLogin_Liechtenstein) \
    X(lb_userLogin_Lituanie) \
    X(lb_userLogin_Luxembourg) \
    X(lb_userLogin_Macao) \
    X(lb_userLogin_Madagascar) \
    X(lb_userLogin_Malaisie) \
    X(lb_userLogin_Malawi) \
    X(lb_userLogin_Maldives) \
    X(lb_userLogin_Malte) \
    X(lb_userLogin_Maroc) \
    X(lb_userLogin_Martinique) \
    X(lb_userLogin_Mauritanie) \
    X(lb_userLogin_Mayotte) \
    X(lb_userLogin_Mexice) \
    X(lb_userLogin_Micronésie) \
    X(lb_userLogin_Moldavie) \
    X(lb_userLogin_Monaco) \
    X(lb_userLogin_Mongolie) \
    X(lb_userLogin_Montserrat) \
    X(lb_userLogin_Mozambique) \
    X(lb_userLogin_Namibie) \
    X(lb_userLogin_Nauru) \
    X(lb_userLogin_Népal) \
    X(lb_userLogin_Nicaragua) \
    X(lb_userLogin_Niger) \
    X(lb_userLogin_Nigéria) \
    X(lb_userLogin_Niue) \
    X(lb_userLogin_Norfolk) \
    X(lb_userLogin_Norvège) \
    X(lb_userLogin_NouvelleCalédonie) \
    X(lb_userLogin_NouvelleZélande) \
    X(lb_userLogin_Oman) \
    X(lb_userLogin_Ouzbékistan) \
    X(lb_userLogin_Pakistan) \
    X(lb_userLogin_Palau) \
    X(lb_userLogin_Panama) \
    X(lb_userLogin_PapouasieNouvelleGuinée) \
    X(lb_userLogin_Paraguay) \
    X(lb_userLogin_PaysBas) \
    X(lb_userLogin_Pérou) \
    X(lb_userLogin_Philippines) \
    X(lb_userLogin_Pitcairn) \
    X(lb_userLogin_Pologne) \
    X(lb_userLogin_Polynésiefrançaise) \
    X(lb_userLogin_PortoRico) \
    X(lb_userLogin_Portugal) \
    X(lb_userLogin_Qatar) \
    X(lb_userLogin_RépubliquedeMacédoine) \
    X(lb_userLogin_Républiquedominicaine) \
    X(lb_userLogin_RépubliqueSlovaque) \
    X(lb_userLogin_Réunion) \
    X(lb_userLogin_Roumanie) \
    X(lb_userLogin_Russie) \
    X(lb_userLogin_Rwanda) \
    X(lb_userLogin_Saharaoccidental) \
    X(lb_userLogin_SaintKittsetNevis) \
    X(lb_userLogin_SaintPierreetMiquelon) \
    X(lb_userLogin_SaintToméetPrincipe) \
    X(lb_userLogin_SaintVincentetGrenadines) \
    X(lb_userLogin_SainteHélène) \
    X(lb_userLogin_SainteLucie) \
    X(lb_userLogin_Samoaaméricain) \
    X(lb_userLogin_Samoaoccidental) \
    X(lb_userLogin_SanMarin) \
    X(lb_userLogin_Sénégal) \
    X(lb_userLogin_Seychelles) \
    X(lb_userLogin_SierraLeone) \
    X(lb_userLogin_Singapour) \
    X(lb_userLogin_Slovénie) \
    X(lb_userLogin_Somalie) \
    X(lb_userLogin_Soudan) \
    X(lb_userLogin_SriLanka) \
    X(lb_userLogin_Suède) \
    X(lb_userLogin_Suisse) \
    X(lb_userLogin_Surinam) \
    X(lb_userLogin_Swaziland) \
    X(lb_userLogin_Syrie) \
    X(lb_userLogin_Tadjikistan) \
    X(lb_userLogin_Taïwan) \
    X(lb_userLogin_Tanzanie) \
    X(lb_userLogin_Tchad) \
    X(lb_userLogin_Tchéquie) \
    X(lb_userLogin_Thaïlande) \
    X(lb_userLogin_Timororiental) \
    X(lb_userLogin_Togo) \
    X(lb_userLogin_Tokelau) \
    X(lb_userLogin_Tonga) \
    X(lb_userLogin_TrinitéetTobago) \
    X(lb_userLogin_Tunisie) \
    X(lb_userLogin_Turkménistan) \
    X(lb_userLogin_Turquie) \
    X(lb_userLogin_Tuvalu) \
    X(lb_userLogin_Ukraine) \
    X(lb_userLogin_Uruguay) \
    X(lb_userLogin_Vanuatu) \
    X(lb_userLogin_Vatican) \
    X(lb_userLogin_Vénézuela) \
    X(lb_userLogin_Vietnam) \
    X(lb_userLogin_WallisetFutuna) \
    X(lb_userLogin_Yemen) \
    X(lb_userLogin_ZaïreRépubliqueDémocratiqueduCongo) \
    X(lb_userLogin_Zambie) \
    X(lb_userLogin_Zimbabwe)

// The texts of the sign-in windows and of the sign-in controller's answers.
#define ZELVO_MESSAGES_LOGIN(X) \
    X(lb_userLogin_Informationsmanquantes) \
    X(lb_userLogin_Fenêtredeconnexion) \
    X(lb_userLogin_Courrieldeconnexion) \
    X(lb_userLogin_Motdepasse) \
    X(lb_userLogin_LOGIN) \
    X(lb_userLogin_Motdepasseoublié) \
    X(lb_userLogin_Créervotrecompte) \
    X(lb_userLogin_Donnéesdeconnexion) \
    X(lb_userLogin_Informationsclient) \
    X(lb_userLogin_Informationssociété) \
    X(lb_userLogin_Ceciestlétapen1) \
    X(lb_userLogin_Votreadressemail) \
    X(lb_userLogin_Votremotdepasse) \
    X(lb_userLogin_Afficherlemotdepasse) \
    X(lb_userLogin_Confirmezvotremotdepasse) \
    X(lb_userLogin_Votremotdepassedoitconteniraumoins8ca) \
    X(lb_userLogin_Suivant) \
    X(lb_userLogin_Annuler) \
    X(lb_userLogin_Desinformationssontmanquantesouérroné) \
    X(lb_userLogin_Ceciestlétapen2) \
    X(lb_userLogin_Votrenom) \
    X(lb_userLogin_Votreprénom) \
    X(lb_userLogin_Précédent) \
    X(lb_userLogin_Choisirvotrecivilité) \
    X(lb_userLogin_M) \
    X(lb_userLogin_Mme) \
    X(lb_userLogin_Mle) \
    X(lb_userLogin_Choisirvotremétier) \
    X(lb_userLogin_Architecte) \
    X(lb_userLogin_Bureaudétudes) \
    X(lb_userLogin_Collectivité) \
    X(lb_userLogin_Constructeur) \
    X(lb_userLogin_Distributeur) \
    X(lb_userLogin_Economiste) \
    X(lb_userLogin_EntrepriseGénérale) \
    X(lb_userLogin_Hôpital) \
    X(lb_userLogin_Installateur) \
    X(lb_userLogin_Maîtredœuvre) \
    X(lb_userLogin_Maîtredouvrage) \
    X(lb_userLogin_Organismedecontrôle) \
    X(lb_userLogin_Autre) \
    X(lb_userLogin_Choisirvotrefonction) \
    X(lb_userLogin_Acheteur) \
    X(lb_userLogin_Acousticien) \
    X(lb_userLogin_Chargédaffaire) \
    X(lb_userLogin_Chargédétudes) \
    X(lb_userLogin_Commercial) \
    X(lb_userLogin_Conducteurdetravaux) \
    X(lb_userLogin_Directeur) \
    X(lb_userLogin_Ingénieur) \
    X(lb_userLogin_Métreur) \
    X(lb_userLogin_Technicien) \
    X(lb_userLogin_Thermicien) \
    X(lb_userLogin_Vendeurdecomptoir) \
    X(lb_userLogin_Choisirvotrepays) \
    X(lb_userLogin_Ceciestlétapefinale) \
    X(lb_userLogin_Valider) \
    X(lb_userLogin_Votresociété) \
    X(lb_userLogin_VotrendeSIREN) \
    X(lb_userLogin_Votreadresse) \
    X(lb_userLogin_Votrecodepostal) \
    X(lb_userLogin_Votreville) \
    X(lb_userLogin_Votretéléphone) \
    X(lb_userLogin_EnregistrementréaliséavecsuccèsClique) \
    X(lb_userLogin_CecompteéxistedéjàIlsagitsurementdune) \
    X(lb_userLogin_Home) \
    X(lb_userLogin_Adressemailinvalide) \
    X(lb_userLogin_Votremotdepasseestindispensablepourvo) \
    X(lb_userLogin_Sivouslavezoubliévoicicommentleréinit) \
    X(lb_userLogin_1Saisissezvotreemailetvalidezleformul) \
    X(lb_userLogin_2Consultezvosemailsafindesuivrelaproc) \
    X(lb_userLogin_Donnéesmanquantes) \
    X(lb_userLogin_Lorsdelaverificationdesdonnéesdevotre) \
    X(lb_userLogin_Merciderenseignercetteinformationpour) \
    X(lb_userLogin_Choixdevosinformationsàconserver) \
    X(lb_userLogin_Jeconservemesdonnéeslocalesetjemetsàj) \
    X(lb_userLogin_JutiliselesdonnéessauvegardéesdansleC) \
    X(lb_userLogin_Ignorer) \
    X(lb_userLogin_Civilité) \
    X(lb_userLogin_Nom) \
    X(lb_userLogin_Prénom) \
    X(lb_userLogin_Société) \
    X(lb_userLogin_Adresse) \
    X(lb_userLogin_NdeSIREN) \
    X(lb_userLogin_Codepostal) \
    X(lb_userLogin_Ville) \
    X(lb_userLogin_Pays) \
    X(lb_userLogin_Téléphone) \
    X(lb_userLogin_Fonction) \
    X(lb_userLogin_Metier) \
    X(lb_userLogin_VotrecompteutilisateurestbloquéVeuill) \
    X(lb_userLogin_Connexionrefuséececompteestbloqué) \
    X(lb_userLogin_Problèmedeconnexionavecleserveurvousê) \
    X(lb_userLogin_Motdepasseincorrect) \
    X(lb_userLogin_Notreserveurdemessagerieestactuelleme) \
    X(lb_userLogin_Veuillezcliquersurlelienprésentdansle) \
    X(lb_userLogin_Désormaisilnexistequunseulidentifiant) \
    X(lb_userLogin_Sivousavezdéjàutiliséunoutilmétierenl) \
    X(lb_userLogin_Sicenestpaslecasladressemailquevousch) \
    X(lb_userLogin_CompteinexistantMercidevousinscrire) \
    X(lb_userLogin_Cecompteexistemaisilmanquelemotdepass) \
    X(lb_userLogin_MercidecliquersurleboutonMotdepasseou) \
    X(lb_userLogin_Vousnavezpasdecompteunifiéàcejourmerc) \
    X(lb_userLogin_Votrecompteunifiénestpasfinaliséillui) \
    X(lb_userLogin_userInconnu)

// clang-format on

#define ZELVO_DECLARE_MESSAGE(cle) extern QString cle;
// One extern declaration per key lets any file that includes this header use a key as a plain
// variable. The matching definitions come from the same lists.
ZELVO_MESSAGES_HUB(ZELVO_DECLARE_MESSAGE)
ZELVO_MESSAGES_PAYS(ZELVO_DECLARE_MESSAGE)
ZELVO_MESSAGES_LOGIN(ZELVO_DECLARE_MESSAGE)
#undef ZELVO_DECLARE_MESSAGE

#define ZELVO_COMPTE_MESSAGE(cle) +1
inline constexpr int NB_MESSAGES_HUB = 0 ZELVO_MESSAGES_HUB(ZELVO_COMPTE_MESSAGE);
// ZELVO_COMPTE_MESSAGE turns each entry into +1, so a list of three keys becomes 0 +1 +1 +1, a
// constant 3 fixed at compile time.
inline constexpr int NB_MESSAGES_PAYS = 0 ZELVO_MESSAGES_PAYS(ZELVO_COMPTE_MESSAGE);
// Like the two counts above, this one changes by itself whenever a key is added to or removed from
// its list.
inline constexpr int NB_MESSAGES_LOGIN = 0 ZELVO_MESSAGES_LOGIN(ZELVO_COMPTE_MESSAGE);
#undef ZELVO_COMPTE_MESSAGE
// This is the catalogue's length. The hub block holds indices 0 to NB_MESSAGES_HUB - 1, the
// countries take the next NB_MESSAGES_PAYS, and the login texts fill the rest. For example, with 3
// hub keys, the country numbered k sits at index 3 + k.
inline constexpr int NB_MESSAGES = NB_MESSAGES_HUB + NB_MESSAGES_PAYS + NB_MESSAGES_LOGIN;

// One entry of the catalogue: its key and the variable that holds its text.
struct TMessageDuCatalogue {
    // The variable's name turned into a string by the # operator and then by QString::fromUtf8, so
    // it spells the identifier exactly.
    QString cle;
    // Points at the global variable and never owns it. Writing through it changes the text that
    // every reader of that key sees.
    QString *texte;
};

// The whole catalogue in filling order.
std::span<const TMessageDuCatalogue> catalogueDesMessages();
// The current text of the message of a key; empty for a key the catalogue does not hold.
QString texteDuMessage(const QString &pCle);
// The country names, in country-number order.
std::span<const TMessageDuCatalogue> messagesDesPays();
