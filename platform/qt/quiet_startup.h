// Qt's start-up remarks that say nothing to the program's users.
#pragma once

// From BeginQuietStartUp to EndQuietStartUp, Qt's note that it found no
// runtime directory (no login session: a server, a test) is not printed;
// every other message is.
void BeginQuietStartUp();
void EndQuietStartUp();
