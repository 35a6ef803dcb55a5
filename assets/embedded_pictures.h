#pragma once
// Shared by the picture generators: encodes pictures as PNG and writes them as a C++ source of byte buffers
// (and, when a folder is given, as PNG files beside it for a look).
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <utility>
#include <vector>

struct NamedPicture {
    const char* name;
    QImage image;
};

// argv: <output.cpp> [png folder]. Returns the process exit code.
inline int WriteEmbeddedPictures(int argc, char** argv, const char* header,
                                 const std::vector<NamedPicture>& pictures) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.cpp> [png folder]\n", argv[0]);
        return 2;
    }
    QByteArray source = QByteArray("// Generated at build time; do not edit.\n#include \"") + header + "\"\n";
    for (const NamedPicture& picture : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "cannot encode %s\n", picture.name);
            return 1;
        }
        if (argc > 2) {
            QFile file(QString::fromLocal8Bit(argv[2]) + "/" + picture.name + ".png");
            if (file.open(QIODevice::WriteOnly)) file.write(png);
        }
        source += "\nconst ByteBuffer " + QByteArray(picture.name) + " = {";
        for (qsizetype i = 0; i < png.size(); ++i) {
            source += (i % 16 == 0) ? "\n    " : " ";
            source += QByteArray::number(static_cast<unsigned char>(png[i])) + ",";
        }
        source += "\n};\n";
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
