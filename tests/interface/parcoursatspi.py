#!/usr/bin/env python3
"""What a screen reader finds of a running hub, through the accessibility bus (AT-SPI).

parcoursatspi.py PID noms
    Walks every visible object of the program PID and lists its actionable controls. Fails (1),
    naming them, when one of them has no name; fails (2) when it finds none at all.
parcoursatspi.py PID presse CELLULE BOUTON
    Presses, through its Action interface, the button named BOUTON inside the list item named
    CELLULE (a card of a painted list), or the item itself when BOUTON is empty. Fails (1), listing
    what it saw, when there is no such button or it cannot be pressed.

The program must be on the bus already (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1): it is looked for
during a few seconds.
"""

import sys
import time

import pyatspi

# The controls a user acts on; any other object offering a press, a toggle or a menu is one too.
ROLES_ACTIONNABLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LINK,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_SPIN_BUTTON,
}
ACTIONS_D_UTILISATEUR = {"press", "toggle", "showmenu", "click", "activate", "jump"}
# A runaway tree (a list of thousands of rows) must not make the walk last for ever.
MAXIMUM_OBJETS = 20000


def application(pid):
    bureau = pyatspi.Registry.getDesktop(0)
    fin = time.monotonic() + 20
    while time.monotonic() < fin:
        for app in bureau:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that leaves the bus meanwhile
                continue
        time.sleep(0.2)
    sys.exit("no application of process %d on the accessibility bus" % pid)


def actions(objet):
    try:
        action = objet.queryAction()
    except NotImplementedError:
        return None, []
    return action, [action.getName(i) for i in range(action.nActions)]


def visible(objet):
    etats = objet.getState()
    return etats.contains(pyatspi.STATE_VISIBLE) and not etats.contains(pyatspi.STATE_DEFUNCT)


def objets_visibles(racine):
    """Every visible object under racine with its path of roles and names, parents first."""
    pile = [(racine, "")]
    vus = 0
    while pile:
        objet, chemin = pile.pop()
        vus += 1
        if vus > MAXIMUM_OBJETS:
            sys.exit("more than %d objects: the walk stops" % MAXIMUM_OBJETS)
        yield objet, chemin
        enfants = []
        for i in range(objet.childCount):
            enfant = objet.getChildAtIndex(i)
            if enfant is None or not visible(enfant):
                continue
            # The unnamed containers between them say nothing to a reader of the path.
            if enfant.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL) and not enfant.name:
                enfants.append((enfant, chemin))
                continue
            etiquette = "%s '%s'" % (enfant.getRoleName(), enfant.name)
            enfants.append((enfant, chemin + " / " + etiquette if chemin else etiquette))
        pile.extend(reversed(enfants))


def actionnable(objet):
    if objet.getRole() in ROLES_ACTIONNABLES:
        return True
    _, noms = actions(objet)
    return any(nom.lower() in ACTIONS_D_UTILISATEUR for nom in noms)


def noms(app):
    trouves = 0
    sans_nom = []
    for objet, chemin in objets_visibles(app):
        if objet is app or not actionnable(objet):
            continue
        trouves += 1
        _, noms_actions = actions(objet)
        nom = (objet.name or "").strip()
        print("%-14s %-40s actions=%s  [%s]" % (objet.getRoleName(), repr(nom), ",".join(noms_actions), chemin))
        if not nom:
            sans_nom.append(chemin)
    print("%d actionable controls" % trouves)
    if sans_nom:
        print("WITHOUT A NAME:")
        for chemin in sans_nom:
            print("  " + chemin)
        return 1
    return 2 if trouves == 0 else 0


def presse(app, cellule, bouton):
    vues = []
    for objet, chemin in objets_visibles(app):
        if objet.getRole() != pyatspi.ROLE_LIST_ITEM:
            continue
        enfants = [objet.getChildAtIndex(i) for i in range(objet.childCount)]
        vues.append("%s: %s" % (chemin, [(e.getRoleName(), e.name) for e in enfants if e is not None]))
        if objet.name != cellule:
            continue
        cibles = [objet] if not bouton else [
            e for e in enfants if e is not None and e.getRole() == pyatspi.ROLE_PUSH_BUTTON and e.name == bouton]
        for cible in cibles:
            action, noms_actions = actions(cible)
            if "Press" not in noms_actions:
                print("'%s' offers no press: %s" % (cible.name, noms_actions))
                return 1
            if not action.doAction(noms_actions.index("Press")):
                print("the press of '%s' was refused" % cible.name)
                return 1
            print("pressed '%s' of '%s'" % (bouton, cellule))
            return 0
    print("no button '%s' in an item '%s'; items seen:" % (bouton, cellule))
    for ligne in vues:
        print("  " + ligne)
    return 1


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    app = application(int(sys.argv[1]))
    if sys.argv[2] == "noms":
        return noms(app)
    if sys.argv[2] == "presse" and len(sys.argv) == 5:
        return presse(app, sys.argv[3], sys.argv[4])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
