#include "LecteurVideo.h"
