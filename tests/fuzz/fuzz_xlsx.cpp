// libFuzzer target: an .xlsx package (zip of XML parts).
#include "3-components/XlsxSheetReader.h"
#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkTable(XlsxSheetReader::read(fuzzFile(data, size, "xlsx")));
    return 0;
}
