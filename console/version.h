// SPDX-License-Identifier: GPL-3.0-or-later
// What --version prints after the program's name and version, in both
// programs, in the form GNU programs use: a message, translated where it is
// printed.
#pragma once
#include "engine/message_format.h"

constexpr const char* kVersionNotice =
    N_("Copyright (C) 2026-2027 Zentrik developers\n"
       "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");
