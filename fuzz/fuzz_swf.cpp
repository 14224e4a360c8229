// libFuzzer target: the movie header reader, plain and zlib-compressed.
#include "SwfHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SwfHeader header;
    if (ReadSwfHeader(bytes, header) == SwfError::None &&
        (header.widthPixels < 0 || header.heightPixels < 0))
        __builtin_trap(); // a negative frame size must be reported as an error
    return 0;
}
