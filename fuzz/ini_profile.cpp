// The private-profile functions over an arbitrary settings file: reading every
// section and key, small buffers, and an edit written back and read again.
#include "fuzz/fuzzsupport.h"
#include "platform/win/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.ini"), fuzz::bytes(data, size));
    // The buffer size runs from 0 to 39: a first byte of 45 gives 5, and an empty input gives 0.
    // That byte is also part of the file's text.
    const quint32 tamano = size > 0 ? data[0] % 40 : 0;
    QString buffer;
    win::GetPrivateProfileSectionNames(buffer, tamano, fichero);
    for (const QString& seccion : win::profile::sectionNames(fichero)) {
        win::GetPrivateProfileSection(seccion, buffer, tamano, fichero);
        win::profile::sectionLines(fichero, seccion);
        for (const QString& clave : win::profile::keyNames(fichero, seccion)) {
            win::GetPrivateProfileString(seccion, clave, QStringLiteral("x"), buffer, tamano, fichero);
            win::GetPrivateProfileInt(seccion, clave, 7, fichero);
        }
    }
    const QStringList secciones = win::profile::sectionNames(fichero);
    // A file without sections still gets the edit, under a section name of its own.
    const QString seccion = secciones.isEmpty() ? QStringLiteral("NUEVA") : secciones.front();
    // A refused write is no finding, since the read runs only after a successful one. The empty
    // default differs from the written text, so a lost key cannot pass as a match.
    if (win::profile::writeString(fichero, seccion, QStringLiteral("FUZZ"), QStringLiteral("valor")) &&
        win::profile::readString(fichero, seccion, QStringLiteral("FUZZ"), QString()) != QStringLiteral("valor"))
        fuzz::fallo("a written value does not read back");
    // The key goes before its section, so both deletions start from the file the edit left; their
    // results are not checked.
    win::profile::deleteKey(fichero, seccion, QStringLiteral("FUZZ"));
    win::profile::deleteSection(fichero, seccion);
    return 0;
}
