/*
 * Turns a text document into PDF417 bitmaps, and also takes the control record off a document
 * again. The source must be set through strNF_Origen first; booGenerar then prefixes the 100-byte
 * record, compresses the result, sets up the encoder and writes one bitmap per block, passing data
 * between steps through temporary files. m_booIniciado gates that work, and m_booGenerado tells
 * that the blocks can be fetched with strNF_Bloque. booExtraerRC does not depend on this state: it
 * checks a record by rebuilding it with the same strRegistroControl that made it.
 */
#include "libs/tools/clsPDF.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/clsFicTemporal.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/barcode/pdf417.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/format.h"
#include "platform/win/folders.h"
#include "platform/win/version.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Sizes in the log carry Spanish digit grouping: 1234567 is written as 1.234.567.
QString tamano(qint64 bytes) { return QLocale(QLocale::Spanish).toString(bytes); }

}  // namespace

clsPDF::clsPDF() : m_pruebas(win::isTestBuild()), m_encoder(new pdf417::Encoder) { Reiniciar(); }

// A caller that wants to keep the bitmaps must switch m_booBorrarBMPsCreados off before the object
// goes, since Borrar deletes them otherwise.
clsPDF::~clsPDF() {
    if (m_booGenerado) Borrar();
    delete m_encoder;
}

// Entry 0 of m_bloques is an empty placeholder, so that block n sits at index n. booCodificar
// appends to the list and relies on finding just this one entry. The source and m_booIniciado are
// left alone, so the same document can be generated again.
void clsPDF::Reiniciar() {
    m_intNum_Bloques = 0;
    m_bloques = QStringList{QString()};
    m_intContador = 0;
    m_booGenerado = false;
}

void clsPDF::BorrarFicheroSinError(const QString& fichero) {
    if (!fichero.isEmpty()) QFile::remove(fichero);
}

// Opens and closes the log for each line, so what was written survives a later failure. The file
// is not opened in text mode, hence the explicit line end. A log that cannot be opened is ignored
// and does not disturb the generation.
void clsPDF::EscribirLog(const QString& texto) const {
    if (!m_booDebug) return;
    QFile f(BFG_FIC::strComponerRuta(BFG_FIC::strDirectorioWindows(), QStringLiteral("Vov.log")));
    if (!f.open(QIODevice::Append)) return;
    f.write(texto.toUtf8() + "\r\n");
}

// A blank name is ignored and the previous source stays. The order matters: Borrar must run while
// m_strNF_Comprimido still holds the old temporary name, and m_booIniciado is set last, so that an
// error on the first call leaves booGenerar refusing to start.
void clsPDF::strNF_Origen(const QString& v) {
    const QString nombre = v.trimmed();
    if (nombre.isEmpty()) return;
    ui::trapErrorsVoid(QStringLiteral("NF_ORIGEN"), [&] {
        m_strNF_Origen = nombre;
        Borrar();
        m_strNF_Comprimido = clsFicTemporal().strCrear();
        m_booIniciado = true;
    });
}

void clsPDF::Borrar() {
    if (m_booIniciado) BorrarFicheroSinError(m_strNF_Comprimido);
    if (m_booBorrarBMPsCreados)
        for (int i = 1; i <= m_intNum_Bloques && i < m_bloques.size(); ++i) {
            BorrarFicheroSinError(m_bloques[i]);
            m_bloques[i].clear();
        }
    // Comes last because it drops the count and the names that the loop above needs.
    Reiniciar();
}

// Blocks are numbered from 1. Any number outside 1 to m_intNum_Bloques gives an invalid QVariant
// instead of an empty string.
QVariant clsPDF::strNF_Bloque(qint16 n) const {
    if (n < 1 || n > m_intNum_Bloques || n >= m_bloques.size()) return QVariant();
    return m_bloques.at(n);
}

bool clsPDF::booGenerar() {
    bool rc = true;
    return booGenerar(rc);
}

// Reads the settings afresh on each call, runs the steps under an error trap and then removes the
// intermediate files whatever the outcome. p_booGenerarRC is output only: its incoming value is
// not read, and it is set to true even when the call then fails for lack of a source.
bool clsPDF::booGenerar(bool& p_booGenerarRC) {
    Reiniciar();
    m_booCopiaRC = false;
    const QString vov = BFG_FIC::strFicheroVOVINI();
    auto ajuste = [&](const char* clave, const char* defecto) {
        return BFG_FINI::strLeerValorINI(vov, "PDF", clave, defecto).trimmed().toUpper();
    };
    m_booDebug = ajuste("Debug", "N") == QLatin1String("S");
    // The copies hold the declaration's tax data: only a test build makes them.
    m_booCopiaRC = m_pruebas && ajuste("CopiaRC", "N") == QLatin1String("S");
    // Anything other than A0, a misspelt value included, falls back to A1, the type that also
    // counts the contents.
    const QString tipoRC = ajuste("TipoRC", "A1") == QLatin1String("A0") ? QStringLiteral("A0") : QStringLiteral("A1");
    p_booGenerarRC = true;
    if (!m_booIniciado) return false;

    // Declared outside the trapped step so that the name is still known, and the file can be
    // deleted, if booGenerarPasos ends in an error.
    QString ficheroRC;
    const bool ok = ui::trapErrors(QStringLiteral("Generar PDF"), false, [&] { return booGenerarPasos(tipoRC, ficheroRC); });
    // Every temporary file of a generation holds the declaration's data: none
    // outlives it, also after an unexpected error.
    BorrarFicheroSinError(m_strNF_Comprimido);
    BorrarFicheroSinError(ficheroRC);
    m_intContador = 0;
    if (ok) EscribirLog(QString());
    return ok && m_booGenerado;
}

// Runs record, compression, encoder setup and coding in that order; each step runs only if the one
// it needs has succeeded. The name of the file with the record goes back through ficheroRC as soon
// as it is known, because the caller deletes it.
bool clsPDF::booGenerarPasos(const QString& tipoRC, QString& ficheroRC) {
    const QDateTime ahora = QDateTime::currentDateTime();
    EscribirLog(QStringLiteral("Proceso de codificación iniciado a las %1 del día %2.")
                    .arg(ahora.toString("HH:mm:ss"), ahora.toString("dd/MM/yyyy")));
    EscribirLog(QString());
    EscribirLog(QStringLiteral("  Generación de registro de control (RC): Sí."));
    EscribirLog(QStringLiteral("  Tipo de RC: ") + tipoRC);

    // Stays empty when no record could be built, which skips the compression and ends without
    // blocks. A record that was built but could not be prefixed is treated more mildly: the bare
    // document is coded, and booExtraerRC accepts a document without a record.
    QString aComprimir;
    const QString registro = strRegistroControl(tipoRC, m_strNF_Origen);
    if (!registro.isEmpty()) {
        EscribirLog(QStringLiteral("  Generación del RC: Ok"));
        ficheroRC = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("PDF"));
        if (booAgregarRC(m_strNF_Origen, registro, ficheroRC)) {
            const qint64 original = QFileInfo(m_strNF_Origen).size();
            const qint64 nuevo = QFileInfo(ficheroRC).size();
            EscribirLog(QStringLiteral("  RC agregado correctamente."));
            EscribirLog(QStringLiteral("    Tamaño del fichero original:   %1 bytes.").arg(tamano(original)));
            EscribirLog(QStringLiteral("    Tamaño del fichero nuevo:      %1 bytes.").arg(tamano(nuevo)));
            EscribirLog(QStringLiteral("    Diferencia:                    %1 bytes.").arg(tamano(nuevo - original)));
            aComprimir = ficheroRC;
        } else {
            EscribirLog(QStringLiteral("  Error: No se pudo agregar el RC al principio del fichero origen."));
            aComprimir = m_strNF_Origen;
        }
    } else {
        EscribirLog(QStringLiteral("  Generación del RC: Error"));
    }

    const clsCompresorPkware compresor;
    if (!aComprimir.isEmpty() && compresor.bPKWCompressTrabajo(aComprimir, m_strNF_Comprimido)) {
        EscribirLog(QStringLiteral("  Fichero comprimido correctamente."));
        EscribirLog(QStringLiteral("    Tamaño del fichero comprimido: %1 bytes.")
                        .arg(tamano(QFileInfo(m_strNF_Comprimido).size())));
        if (booSetupEncoder()) {
            EscribirLog(QStringLiteral("  Funcion SetupEncoder: Ok"));
            if (booCodificar()) {
                EscribirLog(QStringLiteral("  Funcion Codificación: Ok"));
                m_booGenerado = true;
            } else {
                EscribirLog(QStringLiteral("  Funcion Codificación: Error"));
            }
        } else {
            EscribirLog(QStringLiteral("  Funcion SetupEncoder: Error"));
        }
    } else {
        EscribirLog(QStringLiteral("  Error: No se pudo comprimir correctamente el fichero."));
    }
    return m_booGenerado;
}

// Must succeed before booCodificar plans the blocks. Rows come from m_intFormato, and the error
// correction is fixed at 10 percent.
bool clsPDF::booSetupEncoder() {
    if (!m_encoder->setRows(m_intFormato)) {
        m_intError = 20;
        return false;
    }
    if (!m_encoder->setEccPercent(10)) {
        m_intError = 30;
        return false;
    }
    return true;
}

// Plans the whole compressed file first and writes bitmaps only if the number of blocks is
// allowed. With the default maximum of 1, a document that needs 2 blocks fails before any bitmap
// is created.
bool clsPDF::booCodificar() {
    if (!m_booIniciado) return false;
    if (m_strNF_Comprimido.isEmpty()) {
        m_intError = 40;
        return false;
    }
    QFile f(m_strNF_Comprimido);
    if (!f.open(QIODevice::ReadOnly)) {
        m_intError = 200;
        return false;
    }
    const int n = m_encoder->plan(f.readAll());
    if (n < 0) {
        m_intError = 20;
        return false;
    }
    if (n > m_intNum_Maximo_Bloques) {
        m_intError = 30;
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        // The count is raised before the block is written, so it covers the file in progress. The
        // encoder numbers blocks from 0 and the list from 1, hence i - 1.
        m_intNum_Bloques = qint16(i);
        m_bloques.append(clsFicTemporal().strCrear());
        if (m_bloques.at(i).isEmpty() || !m_encoder->writeBlock(i - 1, m_bloques.at(i))) {
            // Every block or none: a symbol short of a block cannot be read back.
            for (int k = 1; k <= i; ++k) BorrarFicheroSinError(m_bloques.at(k));
            m_bloques = QStringList{QString()};
            m_intNum_Bloques = 0;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- control record

QString clsPDF::strCampoNumerico(qint64 numero) {
    return QStringLiteral("%1").arg(qAbs(numero), 9, 10, QLatin1Char('0'));
}

bool clsPDF::booTipoRCValido(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t == QLatin1String("A0") || t == QLatin1String("A1");
}

// Joins the pieces in order, emptying the caller's list, and returns either a record of exactly
// 100 characters or an empty string after telling the user.
QString clsPDF::strConstruirRegistro(QStringList& piezas, int longitudEsperada) const {
    return ui::trapErrors(QStringLiteral("strConstruirRegistro"), QString(), [&] {
        QString datos;
        while (!piezas.isEmpty()) datos += piezas.takeFirst();
        if (datos.size() != longitudEsperada) {
            ui::msgBox(QStringLiteral("Error de longitud en el área de datos al generar el registro de control."),
                       ui::Icon::Information);
            return QString();
        }
        const QString inicio = QStringLiteral("VOVVESKOR") + datos;
        // Blanks fill up to position 97 and the closing mark takes the last three. For A0, 9 + 11
        // = 20 characters get 77 blanks; for A1, 9 + 38 = 47 get 50.
        const QString registro = inicio + QString(qMax(0, 97 - int(inicio.size())), QLatin1Char(' ')) + QStringLiteral("VOV");
        if (registro.size() != 100) {
            ui::msgBox(QStringLiteral("Error al crear el registro de control del código de barras."), ui::Icon::Information);
            return QString();
        }
        return registro;
    });
}

// The record holds the type and the file size, and for A1 also the counts of vowels, digits and
// blanks. The result depends only on the type and the bytes of the file, which lets booExtraerRC
// rebuild and compare it.
QString clsPDF::strRegistroControl(const QString& p_strTipo, const QString& p_strFichero) const {
    return ui::trapErrors(QStringLiteral("strRegistroControl"), QString(), [&] {
        QFile f(p_strFichero);
        if (!QFileInfo(p_strFichero).isFile() || !f.open(QIODevice::ReadOnly)) {
            ui::msgBox(QStringLiteral("No se encuentra el archivo '%1'.").arg(p_strFichero), ui::Icon::Information,
                       ui::Buttons::OK, QStringLiteral("strRegistroControl"));
            return QString();
        }
        QStringList piezas{p_strTipo, strCampoNumerico(f.size())};
        // The expected length is 2 + 9 = 11 for A0 and 2 + 4 x 9 = 38 for A1. An unknown type
        // leaves 0, so the length check rejects it.
        int esperada = 0;
        if (p_strTipo == QLatin1String("A0")) {
            esperada = 11;
        } else if (p_strTipo == QLatin1String("A1")) {
            esperada = 38;
            qint64 vocales = 0, digitos = 0, blancos = 0;
            static const QByteArray kVocales("AEIOUaeiou");
            while (!f.atEnd()) {
                // Counts bytes, not characters: accented vowels are not in the list and do not
                // count. Reading in pieces avoids holding the whole document in memory.
                for (char c : f.read(65536)) {
                    if (kVocales.contains(c)) ++vocales;
                    else if (c >= '0' && c <= '9') ++digitos;
                    else if (c == ' ') ++blancos;
                }
            }
            piezas << strCampoNumerico(vocales) << strCampoNumerico(digitos) << strCampoNumerico(blancos);
        }
        const QString registro = strConstruirRegistro(piezas, esperada);
        if (registro.size() != 100) {
            ui::msgBox(QStringLiteral("No se pudo generar el registro de control del PDF"), ui::Icon::Information);
            return QString();
        }
        return registro;
    });
}

QString clsPDF::strCarpetaCopiasRC() {
    return QDir(win::windowsFolder()).filePath(QStringLiteral("VOVPDF"));
}

// Writes the record and then the document to destino, replacing an existing file. A record of the
// wrong length is only logged at first; the size check below then makes the call fail.
bool clsPDF::booAgregarRC(const QString& documento, const QString& registro, const QString& destino) const {
    return ui::trapErrors(QStringLiteral("booAgregarRC"), false, [&] {
        if (registro.size() != 100) EscribirLog(QStringLiteral("Error: La longitud del registro RC no es correcto."));
        QFile::remove(destino);
        QFile origen(documento);
        QFile salida(destino);
        if (!origen.open(QIODevice::ReadOnly) || !salida.open(QIODevice::WriteOnly)) return false;
        salida.write(registro.toLatin1());
        while (!origen.atEnd()) salida.write(origen.read(5000));
        // Closed before the size is taken, as buffered bytes would otherwise be missing from it.
        salida.close();
        const bool ok = QFileInfo(destino).size() == origen.size() + 100;
        if (!ok) EscribirLog(QStringLiteral("  Error: La longitud del fichero PDF codificado no es la esperada."));
        if (m_booCopiaRC) {
            const QString carpeta = strCarpetaCopiasRC();
            QDir().mkpath(carpeta);
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            for (const auto& [de, a] : {std::pair{documento, QStringLiteral("VOVPDF_SIN_RC.TXT")},
                                        std::pair{destino, QStringLiteral("VOVPDF_CON_RC.TXT")}}) {
                const QString copia = QDir(carpeta).filePath(a);
                // QFile::copy does not overwrite, so the copy of the previous run has to go first.
                QFile::remove(copia);
                QFile::copy(de, copia);
            }
        }
        return ok;
    });
}

// Writes the document without its record to a new temporary file, whose name goes back in
// p_strFicheroSinRC and which the caller has to remove. On failure p_strCodigoError tells the step
// reached: "-" no input file, "C" reading or writing, "F" a malformed type or size field, "L" a
// wrong length, "V" a record that does not match the contents.
bool clsPDF::booExtraerRC(const QString& p_strFicheroConRC, QString& p_strFicheroSinRC,
                          QString& p_strCodigoError) const {
    p_strFicheroSinRC.clear();
    p_strCodigoError.clear();
    QString codigo = QStringLiteral("-");
    const bool ok = ui::trapErrors(QStringLiteral("booExtraerRC"), false, [&] {
        if (!BFG_FIC::booExisteFichero(p_strFicheroConRC)) {
            ui::msgBox(QStringLiteral("No se encontró el fichero para extraer el RC: '%1'.").arg(p_strFicheroConRC),
                       ui::Icon::Information);
            return false;
        }
        p_strFicheroSinRC = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("LPDF"));
        QFile entrada(p_strFicheroConRC);
        codigo = QStringLiteral("C");
        if (!entrada.open(QIODevice::ReadOnly)) return false;
        const QByteArray todo = entrada.readAll();
        // A file under 100 bytes cannot hold a record, so nothing is cut off and it is handed back
        // whole.
        const int cabecera = todo.size() >= 100 ? 100 : 0;
        const QByteArray head = todo.left(cabecera);
        auto copiar = [&](const QByteArray& bytes) {
            QFile salida(p_strFicheroSinRC);
            return salida.open(QIODevice::WriteOnly | QIODevice::Truncate) && salida.write(bytes) == bytes.size();
        };
        if (!copiar(todo.mid(cabecera))) return false;
        codigo.clear();
        if (todo.isEmpty()) return true;
        if (head.startsWith("VOVVESKOR") && head.endsWith("VOV")) {
            codigo = QStringLiteral("F");
            // The type follows the nine-character opening mark at offset 9, and the nine size
            // digits start at offset 11.
            const QString tipo = QString::fromLatin1(head.mid(9, 2));
            if (!booTipoRCValido(tipo)) return false;
            const QByteArray campo = head.mid(11, 9);
            for (char c : campo)
                if (c < '0' || c > '9') return false;
            codigo = QStringLiteral("L");
            if (QFileInfo(p_strFicheroSinRC).size() != campo.toLongLong()) return false;
            codigo = QStringLiteral("V");
            // Rebuilds the record from the extracted file and compares all 100 bytes, padding
            // included. For A1 this also finds changes that keep the length but alter a count.
            if (strRegistroControl(tipo, p_strFicheroSinRC).toLatin1() != head) return false;
            codigo.clear();
            return true;
        }
        // No record was recognised, so the first 100 bytes belong to the document and the
        // shortened file is overwritten with the full contents.
        codigo = QStringLiteral("C");
        if (!copiar(todo)) return false;
        codigo.clear();
        return true;
    });
    p_strCodigoError = ok ? QString() : codigo;
    return ok;
}
