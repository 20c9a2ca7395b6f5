/*
 * Holds the one settings object, starting from the header's defaults.
 */
#include "engine/app_settings.h"

Settings AppSettings;
