// The settings file: any bytes parse or are refused whole; what parses writes back to a
// text that parses to the same values, and every name is found where the file has it.
#include "FuzzSupport.h"
#include "foundation/TCodePage.h"
#include "foundation/TSettingsFile.h"

using namespace discbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<TSettingsFile> file = TSettingsFile::parse(fuzz::bytesOf(data, size));
    if (!file)
        return 0;
    const QList<RStoredValue> values = file->values();
    for (int i = 0; i < values.size(); ++i) {
        const int found = file->indexOf(values[i].name);
        fuzz::check(found >= 0 && found <= i, "a name is found at its first value");
        fuzz::check(TCodePage::equalsNoCase(values[found].name, values[i].name), "the value found has that name");
    }
    const std::optional<TSettingsFile> again = TSettingsFile::parse(TSettingsFile::encode(values));
    fuzz::check(again.has_value(), "what was read can be written and read again");
    fuzz::check(again->values() == values, "writing and reading keeps every value");
    return 0;
}
