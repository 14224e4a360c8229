// libFuzzer target: the wave header reader and the sample loading behind it.
#include <QBuffer>

#include "WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WaveInfo info;
    if (ReadWaveHeader(bytes, info) == WaveError::None) {
        if (info.dataOffset < 0 || info.dataLength < 0 ||
            info.dataOffset + info.dataLength > static_cast<qint64>(size))
            __builtin_trap(); // the reader promised samples outside the file
        FiguresOf(info);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    WaveSound sound;
    sound.Load(buffer);
    return 0;
}
