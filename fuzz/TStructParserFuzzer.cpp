// Struct.txt: both passes and the lint over any bytes.
#include "InterfaceChecks.h"

using namespace discbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::fuzzInterfaceFile(fuzz::bytesOf(data, size), TStructParser::Dialect::Struct);
    return 0;
}
