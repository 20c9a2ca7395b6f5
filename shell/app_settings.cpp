// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app_settings.h"

Settings AppSettings;
