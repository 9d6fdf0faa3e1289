// libFuzzer target: an .xls workbook (Excel 97-2003), read through libfreexl.
#include "3-components/XlsSheetReader.h"
#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkTable(XlsSheetReader::read(fuzzFile(data, size, "xls")));
    return 0;
}
