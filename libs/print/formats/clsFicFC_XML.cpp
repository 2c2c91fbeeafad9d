/*
 * Collects text lines in an open file, then turns that file into its finished form when it is
 * closed. booCrear must come first, because booEscribirRegistro refuses to write until
 * m_booAbierto is set; booCerrar clears that flag and passes the file name through list
 * generation, page filtering and final generation. objGeneradorFtoComun takes part at both ends:
 * it receives the property values at creation and supplies the model name at closing. booCopiar
 * works on the closed file, and the destructor closes whatever was left open.
 */
#include "libs/print/formats/clsFicFC_XML.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/print/formats/LineasTexto.h"
#include "libs/print/formats/clsGenDatRein.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QSaveFile>
#include <optional>

namespace {

void aviso(const QString& texto) { ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK); }

// Lets the tests on markup lines ignore indentation and letter case. The result is used for
// comparing; the lines written out keep their original bytes.
QString normalizada(const QString& linea) { return linea.trimmed().toUpper(); }

}  // namespace

clsFicFC_XML::clsFicFC_XML()
    : objInfoListasXML(std::make_shared<clsInfoListasXML>()),
      objGeneradorFtoComun(std::make_shared<clsGeneradorFtoComun>()) {}

clsFicFC_XML::~clsFicFC_XML() {
    // Closing goes first because the completing steps still need the file that is deleted next.
    // The catch-all keeps an exception from leaving the destructor, which would end the program.
    try {
        booCerrar();
        if (m_booFicheroTemporal && BFG_FIC::booExisteFichero(m_strNombreFichero))
            BFG_FIC::booBorrarFichero(m_strNombreFichero);
    } catch (...) {
    }
}

bool clsFicFC_XML::booCrear(const QString& p_strFichero, const vb::CollectionPtr& p_colValoresObjetoPropiedad) {
    if (m_booAbierto) {
        aviso(QStringLiteral("No puede utilizar este objeto sin cerrar previamente."));
        return false;
    }
    return ui::trapErrors(QStringLiteral("booCrear"), false, [&] {
        m_booFicheroTemporal = false;
        m_booAbierto = false;
        if (!p_strFichero.isEmpty()) {
            m_strNombreFichero = p_strFichero;
        } else {
            m_strNombreFichero = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("DOZO"));
            m_booFicheroTemporal = true;
            if (m_strNombreFichero.isEmpty()) return false;
        }
        m_Fichero = std::make_unique<QFile>(BFG_FIC::strRutaSistema(m_strNombreFichero));
        if (!m_Fichero->open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(*m_Fichero);
        // Set after the open has succeeded, so a failed open leaves the object closed and booCrear
        // can be called again.
        m_booAbierto = true;
        objGeneradorFtoComun->colValoresObjetoPropiedad = p_colValoresObjetoPropiedad;
        return true;
    });
}

bool clsFicFC_XML::booEscribirRegistro(const QString& p_strRegistro) {
    if (!m_booAbierto) {
        aviso(QStringLiteral("No se puede escribir en el archivo ya que no está abierto."));
        return false;
    }
    try {
        LineasTexto::escribir(*m_Fichero, LineasTexto::ansi(p_strRegistro));
        return true;
    } catch (const vb::Error& e) {
        aviso(QStringLiteral("Error de escritura en fichero.\r\n\r\nFichero: '") + m_strNombreFichero +
              QStringLiteral("'.\r\n\r\nError:   '") + e.description() + QStringLiteral("'.\r\n\r\nRegistro: '") +
              p_strRegistro + QStringLiteral("'."));
        return false;
    }
}

bool clsFicFC_XML::booEscribirColeccion(const vb::CollectionPtr& p_colRegistros) {
    // A null collection counts as nothing to write and succeeds, even with no file open.
    if (!p_colRegistros) return true;
    bool ok = true;
    const qsizetype total = p_colRegistros->Count();
    for (qsizetype i = 1; i <= total; ++i) {
        const QVariant item = p_colRegistros->Item(i);
        // An item that is no text is reported and left out; the others are still written.
        if (!item.canConvert<QString>()) {
            ui::trapErrorsVoid(QStringLiteral("booEscribirColeccion"),
                               [] { throw vb::Error::standard(vb::err::TypeMismatch); });
            ok = false;
            continue;
        }
        // A failed write stops the run, unlike an item of the wrong type: booEscribirRegistro has
        // already shown its message, and going on could show one for each remaining line.
        if (!booEscribirRegistro(item.toString())) return false;
    }
    return ok;
}

bool clsFicFC_XML::booCerrar() {
    // Nothing open is a success, so the destructor can call this after an explicit close. The flag
    // drops before the completing steps run, so a second call does not repeat them; the result of
    // the first call is the one to check.
    if (!m_booAbierto) return true;
    // The steps below receive the file by name and replace it, so the buffered lines must be on
    // disk and the handle released first.
    m_Fichero->close();
    m_Fichero.reset();
    m_booAbierto = false;
    // Each step only after the one before it succeeded; each leaves a whole file.
    const QString modelo = objGeneradorFtoComun->strModelo();
    return objInfoListasXML->booGenerarDatosListas(m_strNombreFichero, strBD, modelo) &&
           booEliminarSegundasPaginasTFI(m_strNombreFichero, 25) &&
           objGeneradorFtoComun->booGenerarFichero(m_strNombreFichero);
}

bool clsFicFC_XML::booCopiar(const QString& p_strDestino) {
    if (m_booAbierto) {
        aviso(QStringLiteral("No se puede copiar el archivo ya que se encuentra abierto.\r\n\r\nFichero: '") +
              m_strNombreFichero + QStringLiteral("'."));
        return false;
    }
    return ui::trapErrors(QStringLiteral("booCopiar"), false, [&] {
        if (!BFG_FIC::booExisteFichero(m_strNombreFichero)) {
            aviso(QStringLiteral("No se encuentra el archivo '") + m_strNombreFichero + QStringLiteral("'"));
            return false;
        }
        return BFG_FIC::booCopiarFichero(m_strNombreFichero, p_strDestino);
    });
}

// ---------------------------------------------------------------------------
// Repeated pages and reinvestment lines

bool clsFicFC_XML::booEliminarSegundasPaginasTFI(const QString& p_strFichero, qint32 p_lngPagina) {
    return ui::trapErrors(QStringLiteral("booEliminarSegundasPaginasTFI"), false, [&] {
        clsGenDatRein reinversion;
        reinversion.strModelo(objGeneradorFtoComun->strModelo());
        // The source is read whole into memory before the new file is committed over the same
        // name.
        const QList<QByteArray> origen = LineasTexto::lineasFichero(p_strFichero);
        // Written beside the data file and renamed over it only when whole.
        QSaveFile destino(BFG_FIC::strRutaSistema(p_strFichero));
        if (!destino.open(QIODevice::WriteOnly)) throw ErrorFichero::desdeFichero(destino);
        // vista remembers that the page number has been seen, repetida that the current page is
        // being dropped, bloqueAbierto that a partida is being gathered. With pages 24, 25, 25, 26
        // the second 25 sets repetida, its closing line clears it, and 26 is written as usual.
        bool vista = false, repetida = false, bloqueAbierto = false;
        vb::Collection bloque;
        for (const QByteArray& bytes : origen) {
            const QString linea = LineasTexto::texto(bytes);
            if (booInicioPagina(linea, p_lngPagina)) {
                if (vista) repetida = true;
                vista = true;
            }
            if (!repetida) {
                std::optional<vb::Collection> extras;
                if (booInicioPartida(linea)) {
                    bloque.Clear();
                    bloqueAbierto = true;
                } else if (booFinPartida(linea)) {
                    // A closing line with no opening one before it is copied, but yields no
                    // reinvestment lines.
                    if (bloqueAbierto) {
                        bloqueAbierto = false;
                        extras.emplace();
                        reinversion.ControlDatosReinvesion(bloque, *extras);
                    }
                    bloque.Clear();
                } else if (bloqueAbierto) {
                    // The block holds the trimmed lines between the opening and closing partida
                    // lines, without those two.
                    bloque.Add(linea.trimmed());
                }
                // The extras follow the closing line, so they stand after the partida and not
                // inside it.
                LineasTexto::escribir(destino, bytes);
                if (extras)
                    for (const QVariant& e : *extras) LineasTexto::escribir(destino, LineasTexto::ansi(e.toString()));
            }
            // Tested after the writing step, so the closing line of a repeated page is dropped
            // with its page. The reinvestment record is cleared at the end of dropped pages too.
            if (booFinPagina(linea)) {
                repetida = false;
                reinversion.ClearRegistroPagina();
            }
        }
        if (!destino.commit()) throw ErrorFichero::desdeFichero(destino);
        return true;
    });
}

// A page opening line whose NUM holds the page number, zeros in front
// allowed, and the closing quote right after it: NUM='250' is page 250.
bool clsFicFC_XML::booInicioPagina(const QString& p_strLinea, qint32 p_lngPagina) {
    const QString linea = normalizada(p_strLinea);
    if (!linea.startsWith(QLatin1String("<PAGINA"))) return false;
    const QString marca = QStringLiteral("NUM='");
    // Goes on to the next NUM=' when one does not fit. For page 25, NUM='025' matches, while
    // NUM='25A' is skipped because no quote follows the digits. A number too long for 64 bits
    // fails the conversion and does not match.
    for (qsizetype p = linea.indexOf(marca); p >= 0; p = linea.indexOf(marca, p + 1)) {
        qsizetype fin = p + marca.size();
        while (fin < linea.size() && linea.at(fin).isDigit() && linea.at(fin).unicode() < 128) ++fin;
        const QStringView cifras = QStringView(linea).mid(p + marca.size(), fin - p - marca.size());
        if (cifras.isEmpty() || fin >= linea.size() || linea.at(fin) != QLatin1Char('\'')) continue;
        bool ok = false;
        const qlonglong numero = cifras.toLongLong(&ok);
        if (ok && numero == p_lngPagina) return true;
    }
    return false;
}

bool clsFicFC_XML::booInicioPartida(const QString& p_strLinea) {
    return normalizada(p_strLinea).startsWith(QLatin1String("<PARTIDA>"));
}

bool clsFicFC_XML::booFinPartida(const QString& p_strLinea) {
    return normalizada(p_strLinea).startsWith(QLatin1String("</PARTIDA"));
}

bool clsFicFC_XML::booFinPagina(const QString& p_strLinea) {
    return normalizada(p_strLinea) == QLatin1String("</PAGINA>");
}
