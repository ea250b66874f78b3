# The link graph of the project's own targets, written at the end of the configuration for the
# test that looks for cycles: CMake links static libraries that link each other without a word,
# so a library calling the one above it would otherwise go unnoticed.

# Every target defined under pDossier and its subdirectories, custom targets left out.
function(zelvo_cibles_du_projet pDossier pResultat)
    set(vDossiers ${pDossier})
    set(vCibles)
    while(vDossiers)
        list(POP_FRONT vDossiers vDossier)
        get_property(vSousDossiers DIRECTORY ${vDossier} PROPERTY SUBDIRECTORIES)
        list(APPEND vDossiers ${vSousDossiers})
        get_property(vLocales DIRECTORY ${vDossier} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(vCible IN LISTS vLocales)
            get_target_property(vType ${vCible} TYPE)
            if(NOT vType STREQUAL "UTILITY")
                list(APPEND vCibles ${vCible})
            endif()
        endforeach()
    endwhile()
    set(${pResultat} ${vCibles} PARENT_SCOPE)
endfunction()

# Writes pFichier: one line per target, "target: the project's targets and the Qt modules it
# links directly". Link items may be wrapped in generator expressions or directory markers, so a
# target is found as a whole word of an item.
function(zelvo_ecrit_graphe_liens pDossier pFichier)
    zelvo_cibles_du_projet(${pDossier} vCibles)
    set(vTexte "")
    foreach(vCible IN LISTS vCibles)
        get_target_property(vLiens ${vCible} LINK_LIBRARIES)
        get_target_property(vLiensInterface ${vCible} INTERFACE_LINK_LIBRARIES)
        set(vDependances)
        foreach(vLien IN LISTS vLiens vLiensInterface)
            # The Qt modules too: the layers are told apart by whether they link the widgets.
            string(REGEX MATCHALL "Qt6::[A-Za-z]+" vModules "${vLien}")
            list(APPEND vDependances ${vModules})
            string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" vMots "${vLien}")
            foreach(vMot IN LISTS vMots)
                if(NOT vMot STREQUAL vCible AND vMot IN_LIST vCibles)
                    list(APPEND vDependances ${vMot})
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES vDependances)
        list(SORT vDependances)
        list(JOIN vDependances " " vDependances)
        string(APPEND vTexte "${vCible}: ${vDependances}\n")
    endforeach()
    file(WRITE ${pFichier} "${vTexte}")
endfunction()
