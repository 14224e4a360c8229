// The files lying in a collection folder, as records for the Collections page.
#pragma once

#include "FileMaster.h"

// Empties list and fills it, in the folder's own order, with the plain files of the
// collection folder of a category code that pass the scan's size and hour tests. Names
// containing "log.txt" in any case are left out: the category's log lies in that folder.
// A missing or unreadable folder leaves the list empty.
void ListCollectionFolder(quint8 category, TFileMasterList& list);
