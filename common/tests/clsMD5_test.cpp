// The digest against RFC 1321 (its test suite and Qt's MD5) for the lengths
// where the system's padding agrees, against a model of the final block the
// system's padding forms for the others, for texts and files, with and
// without a key block; progress, cancelling, marks and failures.
#include "common/clsMD5.h"

#include "common/ObjetoControlProceso.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/error.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

// --- An independent model -------------------------------------------------
// RFC 1321's compression written out round by round, and the final block that
// the system's padding forms, by the remainder r of the data length.

struct Estado {
    // The four starting registers, A to D. Each message needs a fresh Estado, because comprimir
    // adds to what is already there.
    std::array<quint32, 4> r = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

// Mixes one block of 64 bytes into the state. The block must have all 64, since the words are read
// straight from its memory without a length check.
void comprimir(Estado& e, const QByteArray& bloque) {
    auto x = [&](int i) {
        const auto* p = reinterpret_cast<const uchar*>(bloque.constData()) + 4 * i;
        // Words are little-endian. Each byte becomes unsigned 32-bit before the shift, because a
        // byte of 0x80 or more moved up 24 bits would not fit a signed int.
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    quint32 a = e.r[0], b = e.r[1], c = e.r[2], d = e.r[3];
    // All values are unsigned, so the additions wrap at 32 bits as the algorithm requires.
    auto paso = [](quint32& a, quint32 b, quint32 f, quint32 x, int s, quint32 t) { a = b + std::rotl(a + f + x + t, s); };
    for (int i = 0; i < 64; ++i) {
        // The constant of each step is the whole part of 2^32 times the absolute sine of the step
        // number in radians: step 1 gives 0.84147 * 4294967296, or 0xD76AA478.
        const quint32 t = quint32(std::abs(std::sin(double(i + 1))) * 4294967296.0);
        quint32 f;
        int k, s;
        // k picks the message word and s the rotation. The first 16 steps take the words in order
        // and the later rounds jump: step i = 17 takes word (1 + 85) % 16 = 6.
        if (i < 16) { f = (b & c) | (~b & d); k = i; s = std::array{7, 12, 17, 22}[i % 4]; }
        else if (i < 32) { f = (d & b) | (~d & c); k = (1 + 5 * i) % 16; s = std::array{5, 9, 14, 20}[i % 4]; }
        else if (i < 48) { f = b ^ c ^ d; k = (5 + 3 * i) % 16; s = std::array{4, 11, 16, 23}[i % 4]; }
        else { f = c ^ (b | ~d); k = (7 * i) % 16; s = std::array{6, 10, 15, 21}[i % 4]; }
        paso(a, b, f, x(k), s, t);
        // The registers change roles after each step. The tuple on the right holds copies, so no
        // register is overwritten before it has been read.
        std::tie(a, b, c, d) = std::tuple(d, a, b, c);
    }
    // 64 steps are a whole number of turns of four, so a to d stand for their own registers again
    // and can be added in place.
    e.r[0] += a; e.r[1] += b; e.r[2] += c; e.r[3] += d;
}

QString hex(const Estado& e) {
    QByteArray bytes;
    // The lowest byte of each register comes first, so 0x67452301 is written as 01234567.
    for (quint32 v : e.r) for (int i = 0; i < 4; ++i) bytes.append(char(v >> (8 * i)));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The last 8 bytes of the final block: the length in bits, lowest byte first. Only 32 bits are
// filled and the upper four bytes stay zero. For 64 bytes that is 512 bits, 00 02 and six zero
// bytes.
QByteArray campoLongitud(qint64 bytes) {
    QByteArray campo(8, '\0');
    const quint32 bits = quint32(bytes * 8);
    for (int i = 0; i < 4; ++i) campo[i] = char(bits >> (8 * i));
    return campo;
}

QString rfc(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// What the system's digest gives for `mensaje` (key block + data) whose data
// remainder is r, as the table of results describes it.
QString modelo(const QByteArray& mensaje, qint64 datos, bool conClave, bool esFichero) {
    // The key block is exactly 64 bytes, so the data alone and the whole message have the same
    // remainder.
    const qint64 r = datos % 64;
    // These lengths give the standard digest. From r = 57 on that holds only for a message under
    // 64 bytes: a text of 60 characters qualifies, one of 124 does not.
    const bool igualRfc = (r >= 1 && r <= 55) || datos == 0 || (r == 0 && !esFichero) ||
                          (r >= 57 && mensaje.size() < 64);
    if (igualRfc) return rfc(mensaje);
    Estado e;
    const qint64 total = mensaje.size();
    // r = 0 gets this far only for a file with data. Its last 64 bytes are then not taken as a
    // full block, and the final block below stands in their place.
    const qint64 completos = (r == 0) ? total / 64 - 1 : total / 64;
    for (qint64 i = 0; i < completos; ++i) comprimir(e, mensaje.mid(i * 64, 64));
    QByteArray final;
    // For a file of 64 bytes there is no full block at all, just 0x80, 55 zeros and the length, so
    // the digest depends on the length and not on the content.
    if (r == 0) final = QByteArray(1, char(0x80)) + QByteArray(55, '\0');
    else final = mensaje.mid(completos * 64, 56);  // r = 56: all of it; r > 56: its first 56 bytes
    comprimir(e, final + campoLongitud(total));
    return hex(e);
}

// A key always fills one block: longer keys are cut at 64 characters and shorter ones filled with
// blanks. An empty key is therefore 64 blanks, which is not the same as no key.
QByteArray bloqueClave(const QString& clave) {
    return clave.toLatin1().left(64).leftJustified(64, ' ');
}

QByteArray datosDePrueba(int n) {
    QByteArray bytes;
    // 131 is odd, so the bytes run through all 256 values before they repeat: 7, 138, 13 and so
    // on.
    for (int i = 0; i < n; ++i) bytes.append(char((i * 131 + 7) & 0xff));
    return bytes;
}

// Each test has its own md5 object but computes many digests with it, so the results also show
// that a run leaves nothing behind for the next.
class clsMD5Test : public ::testing::Test {
protected:
    QString fichero(const QByteArray& contenido, const QString& nombre = "datos.bin") {
        const QString ruta = dir.filePath(nombre);
        testsupport::writeFile(ruta, contenido);
        return ruta;
    }
    QTemporaryDir dir;
    clsMD5 md5;
};

TEST_F(clsMD5Test, TextsFollowTheRfcTestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [texto, digest] : suite) EXPECT_EQ(md5.DigestStrToHexStr(texto), digest) << texto;
}

TEST_F(clsMD5Test, ValuesGivenForTheSystemsOwnPadding) {
    // 56 and 64 are the lengths where the final block differs. With 56 bytes, text and file agree;
    // with 64, the text gives the standard digest and the file does not.
    const QByteArray a56(56, 'a'), a64(64, 'a');
    EXPECT_EQ(md5.DigestStrToHexStr(QString(a56)), "959729528C4D3149AAED8B0ACA8859BB");
    EXPECT_EQ(md5.DigestFileToHexStr(fichero(a56), 0), "959729528C4D3149AAED8B0ACA8859BB");
    EXPECT_EQ(md5.DigestFileToHexStr(fichero(a64), 0), "E03F5782CD04D3C197C9945FCD973CE3");
    EXPECT_EQ(md5.DigestStrToHexStr(QString(a64)), "014842D480B571495A4A0363793F7367");
    EXPECT_EQ(md5.DigestFileToHexStr(fichero(""), 0), "D41D8CD98F00B204E9800998ECF8427E");
    // An empty file with a key is the key block alone, which gives the standard digest.
    EXPECT_EQ(md5.DigestFileToHexStr(fichero(""), 0, QString("CLAVE")), rfc(bloqueClave("CLAVE")));
}

TEST_F(clsMD5Test, TextsOfEveryLengthMatchTheModel) {
    // 201 lengths cover every remainder from 0 to 63 at least three times.
    for (int n = 0; n <= 200; ++n) {
        QByteArray datos;
        for (int i = 0; i < n; ++i) datos.append(char(0x20 + (i * 37) % 95));  // printable ASCII
        EXPECT_EQ(md5.DigestStrToHexStr(QString::fromLatin1(datos)), modelo(datos, n, false, false)) << n;
    }
    // Characters are bytes of the ANSI code page.
    EXPECT_EQ(md5.DigestStrToHexStr(QString::fromUtf8("año €")), rfc(QByteArray("a\xF1o \x80")));
}

TEST_F(clsMD5Test, FilesOfEveryLengthWithAndWithoutKeyMatchTheModel) {
    // No key, an empty key, one shorter than a block and one longer. The null QString still counts
    // as a key because the optional holds a value.
    const std::optional<QString> claves[] = {std::nullopt, QString(), QString("CLAVE DE PRUEBA"),
                                             QString(70, QChar('K'))};
    for (const auto& clave : claves) {
        for (int n = 0; n <= 260; ++n) {
            const QByteArray datos = datosDePrueba(n);
            const QByteArray mensaje = (clave ? bloqueClave(*clave) : QByteArray()) + datos;
            EXPECT_EQ(md5.DigestFileToHexStr(fichero(datos), 0, clave), modelo(mensaje, n, bool(clave), true))
                << n << " key " << (clave ? clave->toStdString() : "absent");
            ASSERT_TRUE(md5.booProcesoOK());
        }
    }
    // A key of 70 characters is its first 64; an empty key differs from none.
    const QString datos = fichero(datosDePrueba(100));
    EXPECT_EQ(md5.DigestFileToHexStr(datos, 0, QString(70, 'K')), md5.DigestFileToHexStr(datos, 0, QString(64, 'K')));
    EXPECT_NE(md5.DigestFileToHexStr(datos, 0, QString()), md5.DigestFileToHexStr(datos, 0));
}

TEST_F(clsMD5Test, TheMarkIsLeftOutAndHandedBack) {
    const QByteArray datos = datosDePrueba(100);
    // One leading letter, 32 hexadecimal characters and CR LF. Of these 35 bytes only the 32 in
    // the middle are handed back.
    const QByteArray marca = "ZABCDEF0123456789ABCDEF0123456789\r\n";
    ASSERT_EQ(marca.size(), 35);
    const QString conMarca = fichero(datos + marca);
    // The second file has its own name, so the marked one stays in place for the runs that follow.
    EXPECT_EQ(md5.DigestFileToHexStr(conMarca, 35, QString("K")), md5.DigestFileToHexStr(fichero(datos, "b"), 0, QString("K")));
    // The order of the two digests inside the comparison above is not fixed, and the mark belongs
    // to the latest run. This run makes the marked file the latest.
    md5.DigestFileToHexStr(conMarca, 35, QString("K"));
    EXPECT_EQ(md5.strMarcaFichero(), "ABCDEF0123456789ABCDEF0123456789");
    EXPECT_TRUE(md5.booProcesoOK());
    // Exactly the mark: no data, the key block alone.
    EXPECT_EQ(md5.DigestFileToHexStr(fichero(marca, "m"), 35, QString("K")), rfc(bloqueClave("K")));
    EXPECT_EQ(md5.strMarcaFichero(), "ABCDEF0123456789ABCDEF0123456789");
}

TEST_F(clsMD5Test, FailuresAreKeptNotRaised) {
    struct Caso { QString ruta; qint32 marca; };
    const Caso casos[] = {
        {dir.filePath("no-existe.bin"), 0},
        {fichero("corto", "corto"), 35},        // shorter than its mark
        {fichero(datosDePrueba(200), "m"), 65},  // a mark beyond 64 bytes
    };
    for (const Caso& caso : casos) {
        // The call itself does not throw. Success has to be read from the object afterwards.
        md5.DigestFileToHexStr(caso.ruta, caso.marca);
        EXPECT_FALSE(md5.booProcesoOK()) << caso.ruta.toStdString();
        EXPECT_NE(md5.intError(), 0);
        EXPECT_FALSE(md5.strError().isEmpty());
    }
    // The next run starts clean.
    md5.DigestFileToHexStr(fichero("x"), 0);
    EXPECT_TRUE(md5.booProcesoOK());
    EXPECT_TRUE(md5.strError().isEmpty());
}

TEST_F(clsMD5Test, StepsRaiseTheirFailures) {
    md5.MD5Init();
    // The stated length, 10, is more than the 5 bytes given. MD5Init then starts again before the
    // next steps.
    EXPECT_THROW(md5.MD5Update(10, QByteArray(5, 'a')), vb::Error);
    md5.MD5Init();
    md5.MD5Update(0, QByteArray());
    // 268,435,456 bytes no longer fit the length field.
    for (int i = 0; i < 4096; ++i) md5.MD5Update(65536, QByteArray(65536, 'a'));
    EXPECT_EQ(testsupport::errorOf([&] { md5.MD5Final(); }), vb::err::Overflow);
}

TEST_F(clsMD5Test, RegistersAndRotation) {
    md5.DigestStrToHexStr("");
    // D41D8CD9... read as little-endian words: A = 0xD98C1DD4, negative when signed.
    EXPECT_EQ(md5.RegisterA(), QString::number(qint32(0xD98C1DD4u)));
    EXPECT_EQ(md5.GetValues(), "D41D8CD98F00B204E9800998ECF8427E");
    struct Caso { qint32 valor, bits, resultado, bitsDespues; };
    // The value and the bit count are passed by reference and changed. The count is reduced modulo
    // 32, so 33 becomes 1 and 32 becomes 0, and a negative count leaves both as they were.
    for (Caso c : {Caso{1, 1, 2, 1}, Caso{qint32(0x80000000u), 1, 1, 1}, Caso{1, 33, 2, 1}, Caso{5, -3, 5, -3},
                   Caso{0x12345678, 32, 0x12345678, 0}}) {
        qint32 valor = c.valor, bits = c.bits;
        EXPECT_EQ(md5.LongLeftRotate(valor, bits), c.resultado);
        EXPECT_EQ(valor, c.resultado);
        EXPECT_EQ(bits, c.bitsDespues);
    }
}

// Records every progress text and asks for a stop at one block.
class Progreso : public ObjetoControlProceso {
public:
    Progreso(clsMD5& md5, int pararEn) : m_md5(md5), m_pararEn(pararEn) {}
    void ControlProceso(vb::CollectionPtr& progreso) override {
        textos << progreso->Item(1).toString();
        // The text is added first, so the count is at least 1 here and a stop at 0 never happens.
        // The request goes to the same object that is computing the digest.
        if (int(textos.size()) == m_pararEn) m_md5.booSolicitudCancelacion(true);
        if (m_fallar) throw vb::Error(5, "falla");
    }
    QStringList textos;
    bool m_fallar = false;

private:
    clsMD5& m_md5;
    int m_pararEn;
};

TEST_F(clsMD5Test, ProgressOncePerBlockEndingAtOneHundred) {
    // 202 bytes are three full blocks and a final one, so progress moves in quarters.
    const QString ruta = fichero(datosDePrueba(3 * 64 + 10));
    const QString esperado = md5.DigestFileToHexStr(ruta, 0);
    Progreso progreso(md5, 0);
    EXPECT_EQ(md5.DigestFileToHexStr(ruta, 0, std::nullopt, &progreso), esperado);
    EXPECT_EQ(progreso.textos, QStringList({"25,00%", "50,00%", "75,00%", "100,00%"}));
    // A progress object that fails changes nothing.
    Progreso fallon(md5, 0);
    // The exception thrown from the callback does not reach the caller, and the run still counts
    // as a success.
    fallon.m_fallar = true;
    EXPECT_EQ(md5.DigestFileToHexStr(ruta, 0, std::nullopt, &fallon), esperado);
    EXPECT_TRUE(md5.booProcesoOK());
}

TEST_F(clsMD5Test, CancellingAsksThroughTheMessageBox) {
    const QString ruta = fichero(datosDePrueba(3 * 64 + 10));
    const QString esperado = md5.DigestFileToHexStr(ruta, 0);
    md5.strMensajeSolicitudCancelacion("¿Desea cancelar?");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);

    // Answering No clears the request, so the digest is completed and all four progress texts
    // arrive.
    h.answerMessage(ui::Answer::No, "¿Desea cancelar?");
    Progreso sigue(md5, 2);
    EXPECT_EQ(md5.DigestFileToHexStr(ruta, 0, std::nullopt, &sigue), esperado);
    EXPECT_FALSE(md5.booSolicitudCancelacion());
    EXPECT_EQ(sigue.textos.size(), 4);

    h.answerMessage(ui::Answer::Yes);
    Progreso para(md5, 2);
    // Yes stops the run after the second block with an empty result. That is not an error, so a
    // caller must look at booSolicitudCancelacion to tell it from a failure.
    EXPECT_EQ(md5.DigestFileToHexStr(ruta, 0, std::nullopt, &para), "");
    EXPECT_TRUE(md5.booSolicitudCancelacion());
    EXPECT_EQ(md5.intError(), 0);
    EXPECT_EQ(para.textos.size(), 2);

    // Yes after the last block: empty, no mark read.
    h.answerMessage(ui::Answer::Yes);
    Progreso alFinal(md5, 3);  // 167 data bytes: three blocks
    EXPECT_EQ(md5.DigestFileToHexStr(ruta, 35, std::nullopt, &alFinal), "");
    EXPECT_EQ(md5.strMarcaFichero(), "");
    EXPECT_EQ(md5.intError(), 0);
    // One question for each of the three runs that asked for a stop; the first digest, without a
    // progress object, asked nothing.
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(h.messages()[0].title, "");
}

}  // namespace
