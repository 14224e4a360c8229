// libFuzzer target: marking a movie to play once. Whatever comes in, a marked movie must be
// a well-formed plain movie whose declared length is its size; an unmarked one is unchanged.
#include "SwfHeader.h"
#include "SwfPatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PreparedMovie prepared = PrepareMovieForSinglePlay(bytes);
    if (!prepared.endMarked) {
        if (prepared.bytes != bytes)
            __builtin_trap();
        return 0;
    }
    SwfHeader header;
    const SwfError error = ReadSwfHeader(prepared.bytes, header);
    if (!prepared.bytes.startsWith("FWS") || header.declaredLength != prepared.bytes.size() ||
        (error != SwfError::None && error != SwfError::BadFrameSize))
        __builtin_trap();
    return 0;
}
