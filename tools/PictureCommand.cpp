// vistrel-inspect picture: decodes a picture file as the image viewer does.
#include "ToolCommands.h"

#include "ImageDecoder.h"

#include <QImage>
#include <QString>
#include <cstdio>

// Exit codes: 2 for a wrong argument count, 1 when the decoder returns a null image (its error
// text goes to stderr), 0 after printing the size.
int InspectPicture(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: vistrel-inspect picture FILE\n");
        return 2;
    }
    QString error;
    const QImage image = LoadPicture(QString::fromLocal8Bit(argv[0]), &error);
    if (image.isNull()) {
        std::fprintf(stderr, "vistrel-inspect picture: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("width=%d height=%d colours=%s\n", image.width(), image.height(),
                image.format() == QImage::Format_Indexed8 ? "256" : "full");
    return 0;
}
