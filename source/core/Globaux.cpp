/*
 * Hands out one TGlobaux, built on first call and shared process-wide.
 */
#include "Globaux.h"

TGlobaux &globaux()
{
    static TGlobaux vGlobaux;
    return vGlobaux;
}
