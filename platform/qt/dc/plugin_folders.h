// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's plugin folders in the programs that draw without a window.
#pragma once

// The off-screen graphics start Qt with its plugin folders set aside, as
// page files need no plugin but the off-screen platform, which is opened
// directly. This gives them back, as Qt would have had them; whatever loads
// a plugin later (Qt Print Support's CUPS plugin) calls it first. Does
// nothing when the folders were never set aside.
void ReopenQtPluginFolders();
