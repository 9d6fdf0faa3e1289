// libFuzzer target: CSV text, in both encodings the import offers.
#include "3-components/CsvText.h"
#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (CsvText::Encoding e : {CsvText::Encoding::Utf8, CsvText::Encoding::Gb18030}) {
        checkTable(CsvText::parse(bytes, e));
    }
    CsvText::detect(bytes);
    return 0;
}
