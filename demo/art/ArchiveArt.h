#pragma once
#include <vector>

#include "PageArt.h"

namespace discbook {

// The archives the page "Файлы для скачивания" offers, written as stored RAR 4 archives:
// velo.rar (Russian names in the OEM code page and one in Unicode, folders with and without
// folder entries, a page, a picture and a text that open in the pane), the first two of
// three volumes of atlas.partN.rar (the third is missing on purpose), broken.rar (a damaged
// archive header) and notes.rar (a text file, not an archive).
std::vector<RPageFile> DrawDemoArchives();

}  // namespace discbook
