// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/app_settings.h"

Settings AppSettings;
