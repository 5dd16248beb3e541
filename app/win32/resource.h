// Resource identifiers shared by Orbelia.rc and the program entry.
#pragma once

// The program's icon; the lowest icon id is the one Windows shows for the file.
#define IDI_ORBELIA 1
// String resource 1 is the saver's description in Windows' list of screensavers.
#define IDS_DESCRIPTION 1
// The third-party notices (NOTICE), carried inside the program so that they travel with it.
#define IDR_NOTICE 2
