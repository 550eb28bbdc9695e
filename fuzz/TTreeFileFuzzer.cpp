// A contents tree's file: every item has a parent before it, one level up.
#include "FuzzSupport.h"
#include "model/TTreeFile.h"

using namespace discbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<RTreeItem> items = TTreeFile::parseBytes(fuzz::bytesOf(data, size), QStringLiteral("fuzz.tre"));
    for (int i = 0; i < items.size(); ++i) {
        const RTreeItem& item = items[i];
        fuzz::check(item.parent < i, "a parent comes before its children");
        fuzz::check(item.parent < 0 ? item.depth == 0 : item.depth == items[item.parent].depth + 1,
                    "a child is one level below its parent");
    }
    return 0;
}
