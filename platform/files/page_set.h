// SPDX-License-Identifier: GPL-3.0-or-later
// A set of page files under one name, put in place as one unit: NAME.png
// alone for one page, NAME-1.png to NAME-N.png for several (the number before
// the extension). When a commit ends, the set's pages are the only pages
// under the name: pages of an earlier run beyond the new count are removed.
//
// A commit holds a lock beside the target (.NAME.lock, an flock) for its
// work on the names only, so runs into one name take turns; under it, it
// clears what an interrupted commit left (hidden files .NAME.zentrik-*),
// gives every page a hidden name, and then renames them into place and
// removes the old pages in one quick pass. The pages' bytes are on the disk
// before (OutputFile), the folder's names are synced after it, outside the
// lock. Only a kill inside the pass, or a rename that fails there, can leave
// old and new pages side by side, until the next commit under the name
// replaces them. The lock file is removed when the commit ends.
//
// Only names of the set's own pattern for the same NAME are ever removed
// (NAME.png, NAME-K.png with K a number written as the program writes it),
// and only regular files and symbolic links (the link; what it points at
// stays).
#pragma once
#include <string>
#include <vector>

#include "platform/files/output_file.h"

// The name of page (from 1) of pages under path: path itself for one page,
// "dir/out-2.png" for page 2 of several of "dir/out.png".
std::string PageFileName(const std::string& path, int page, int pages);

// The page number of a leaf name of the set of path's leaf: 0 for the plain
// name, K for NAME-K.EXT, -1 for any other name.
int PageNumberOf(const std::string& leaf, const std::string& setLeaf);

// The hidden names of a commit under path, in path's directory: the lock and
// the prefix of its temporary names.
std::string PageSetLockPath(const std::string& path);
std::string PageSetTempPrefix(const std::string& path);

// Puts pages (written and opened at PageFileName(path, i + 1, pages.size()))
// in place as one set, as above. False with error filled on failure; the
// pages are discarded either way. A failure before the renames leaves the
// old set; one during them leaves the pages before it new and the rest old.
bool CommitPageSet(const std::string& path, std::vector<OutputFile>& pages, std::string& error);
