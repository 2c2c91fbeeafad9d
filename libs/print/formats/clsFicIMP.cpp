/*
 * Builds and reads a container file: ANSI header lines, then raw data, then an MD5 mark. The
 * header layouts come from a database table through booCargarFormato, and both directions use
 * them, so that call goes first. booGenerarFichero writes the WMF+RIM variant; booCargar reads the
 * DEF line and hands the open Lector to the reader for WMF+RIM or for XML:RP. Those readers leave
 * their results in colVariables, colRegsRIM and, depending on the variant, colArchivosWMF or
 * objFTP. The destructor deletes the extracted metafiles listed in colArchivosWMF.
 */
#include "libs/print/formats/clsFicIMP.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "common/clsVovMD5.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/BFG_FOR_FIC.h"
#include "libs/print/formats/ErrorActual.h"
#include "libs/print/formats/IGesDocVOV.h"
#include "libs/print/formats/clsFTP.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A count or length of the container. One that no file can hold (negative,
// not a number, beyond a Long) is a damaged file, never a number to loop over.
qint64 numero(const vb::CollectionPtr& valores, const char* campo) {
    const auto v = valores ? valores->find(QString::fromLatin1(campo)) : std::nullopt;
    // A missing field reads as 0, so a CF1 record without NUM_VARS simply has no variables to
    // load.
    if (!v) return 0;
    const double valor = vb::Val(v->toString());
    // Written as a negated range so that a value that is not a number fails too, since comparisons
    // with it are false. The upper bound is the largest 32-bit signed integer, which is why
    // callers can narrow a count to qint32 without loss.
    if (!(valor >= 0 && valor <= 2147483647.0))
        throw vb::Error(5, QStringLiteral("El fichero está dañado: el valor de %1 está fuera de rango.")
                               .arg(QString::fromLatin1(campo)));
    return qint64(valor);
}

QString texto(const vb::CollectionPtr& c, const char* clave) {
    // A null collection and a missing key both give an empty string, so callers cannot tell an
    // absent field from an empty one.
    const auto v = c ? c->find(QString::fromLatin1(clave)) : std::nullopt;
    return v ? v->toString() : QString();
}

// The password never reaches the log, which is saved to a file.
QString valorParaLog(const QString& nombre, const QString& valor) {
    // The exact comparison is enough because booCargarVariable passes the name already trimmed and
    // in upper case.
    return nombre == QLatin1String("PASSWORD") ? QStringLiteral("***") : valor;
}

// A header line as the log shows it: a variable line of the password
// keeps its name and hides its value.
QString lineaParaLog(const QString& linea) {
    const qsizetype igual = linea.indexOf(u'=');
    // The name is tested by its ending because the record mark stands in front of it:
    // VR:PASSWORD=abc is logged as VR:PASSWORD=***. Lines without an equals sign are shown whole.
    if (igual < 0 || !vb::UCase(linea.left(igual)).trimmed().endsWith(QLatin1String("PASSWORD"))) return linea;
    return linea.left(igual + 1) + QStringLiteral("***");
}

}  // namespace

// The container open for reading: lines end at CR or CR LF, the position is
// counted in bytes from 1.
struct clsFicIMP::Lector {
    QFile fichero;
    bool booAbierto() const { return fichero.isOpen(); }
    bool booFin() const { return fichero.atEnd(); }
    // QFile counts from 0 and the extraction from 1: once a header of 120 bytes has been read, the
    // data begins at position 121.
    qint64 posicion() const { return fichero.pos() + 1; }
    // Reads byte by byte so that the file position ends exactly behind the line end; the data that
    // follows the header is located from it. The bytes are converted from ANSI once the line is
    // complete.
    QString linea() {
        QByteArray l;
        char c = 0;
        while (fichero.getChar(&c)) {
            if (c == '\r') {
                char n = 0;
                // The byte after a CR is peeked at and taken only if it is LF. After a lone CR it
                // already belongs to the next line or to the data. An LF with no CR before it
                // stays in the line as an ordinary character.
                if (fichero.peek(&n, 1) == 1 && n == '\n') fichero.getChar(&n);
                break;
            }
            l += c;
        }
        return win::fromAnsi(l);
    }
};

clsFicIMP::clsFicIMP(const RegistroMotor* p_Registro) : m_registro(p_Registro) {}

clsFicIMP::~clsFicIMP() {
    try {
        // Entries get their ARCHIVO value when the metafile is extracted, so one that was read
        // from the header but not extracted has nothing to delete.
        if (colArchivosWMF)
            for (const QVariant& v : *colArchivosWMF) {
                const QString archivo = texto(vb::toCollection(v), "ARCHIVO");
                if (!archivo.isEmpty()) BFG_FIC::booBorrarFichero(archivo);
            }
    } catch (...) {
    }
}

void clsFicIMP::Info(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colInforme) const {
    // Logging is optional: with no registro this does nothing, and Error behaves the same way, so
    // a failure then shows in the return value alone.
    if (m_registro) m_registro->AgregarInfoLog(p_strTexto, p_strPaso, p_colInforme);
}

void clsFicIMP::Error(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colInforme,
                      bool p_booEjecucion) const {
    if (m_registro) m_registro->AgregarErrorLog(p_strTexto, p_strPaso, p_colInforme, p_booEjecucion);
}

QString clsFicIMP::strNombreFicheroBiblioteca(const QString& p_strCodigo, const QString& p_strVersion) {
    // Code " abc " with version "v0100" gives ABC_V0100.KVL.
    return vb::UCase(vb::Trim(p_strCodigo)) + u'_' + vb::UCase(vb::Trim(p_strVersion)) + QStringLiteral(".KVL");
}

// --- Layouts ----------------------------------------------------------------------

bool clsFicIMP::booCargarFormato(const std::shared_ptr<dao::Database>& p_Dtb, vb::CollectionPtr& p_colInforme,
                                 const QString& p_strTabla) {
    const QString paso = QStringLiteral("booCargarFormato");
    try {
        // Starts a fresh layout on each call. The other methods take their record descriptions
        // from m_colFormato, so a false result here means that neither writing nor reading should
        // be tried.
        m_colFormato = BFG_FOR_FIC::colNuevoFormato(QStringLiteral("VOV"));
        const vb::CollectionPtr filas = BFG_BAS::colConsultaDAO(
            p_Dtb, QStringLiteral("SELECT * FROM [") + p_strTabla + QStringLiteral("] ORDER BY REGISTRO,ORDEN"));
        if (!filas || !m_colFormato) return false;
        QString actual;
        vb::CollectionPtr registro;
        bool primera = true;
        for (const QVariant& v : *filas) {
            const vb::CollectionPtr fila = vb::toCollection(v);
            const QString nombre = texto(fila, "REGISTRO");
            // Rows arrive sorted by REGISTRO, and a change of name starts a new record. Without
            // that order one record would be split into several. The primera flag makes the first
            // row open a record even if its name is empty and so equals the initial value of
            // actual.
            if (primera || nombre != actual) {
                primera = false;
                actual = nombre;
                registro = BFG_FOR_FIC::colNuevoRegistro(nombre);
                if (!registro || !BFG_FOR_FIC::booAgregarRegistro(m_colFormato, registro)) return false;
            }
            // The length arrives as text, and Val turns it into a number before CLng makes it a
            // Long. A field helps define its record when DEFINE_REG is S, whatever its case or
            // surrounding spaces.
            BFG_FOR_FIC::colNuevoCampo(texto(fila, "CAMPO"), texto(fila, "TIPO"),
                                       vb::CLng(vb::Val(texto(fila, "LONGITUD"))), texto(fila, "VAL_DEFECTO"),
                                       vb::UCase(vb::Trim(texto(fila, "DEFINE_REG"))) == QLatin1String("S"), registro);
        }
        // Runs after the loop because the calculated values are derived from the complete set of
        // records and fields.
        BFG_FOR_FIC::ObtenerValoresCalculados(m_colFormato);
        return true;
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme);
        return false;
    }
}

// --- Writing ----------------------------------------------------------------------

bool clsFicIMP::booGenerarFichero(const QString& p_strRIM, qint32 p_lngNumRIM, const vb::CollectionPtr& p_colWMF,
                                  const vb::CollectionPtr& p_colVariablesInternet, QString& p_strFichero,
                                  vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booGenerarFichero");
    try {
        Info(QStringLiteral("Generación de fichero"), paso, p_colInforme);
        if (!BFG_FIC::booExisteFichero(p_strRIM)) {
            Error(QStringLiteral("No se encuentra el archivo RIM '") + p_strRIM + QStringLiteral("'."), paso,
                  p_colInforme);
            return false;
        }
        // This size goes into the CF1 record and tells the reader how many bytes to cut out, so
        // the RIM file must not change between here and the moment it is appended below.
        const qint64 longRIM = QFileInfo(BFG_FIC::strRutaSistema(p_strRIM)).size();
        Info(QStringLiteral("Tamaño fichero RIM: %1").arg(longRIM), paso, p_colInforme);
        // An empty name is an in-out request: the temporary name chosen here goes back to the
        // caller through p_strFichero.
        if (p_strFichero.isEmpty()) {
            p_strFichero = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
            Info(QStringLiteral("Fichero resultado temporal: ") + p_strFichero, paso, p_colInforme);
        } else {
            BFG_FIC::booBorrarFichero(p_strFichero);
        }
        // The FTP password is read from format-2 files only: a format-1 file
        // does not carry it.
        QList<vb::CollectionPtr> variables;
        if (p_colVariablesInternet)
            for (const QVariant& v : *p_colVariablesInternet) {
                const vb::CollectionPtr variable = vb::toCollection(v);
                // Filtered before any header line is built, because NUM_VARS must equal the number
                // of VR: lines. Three variables, one of them PASSWORD, give NUM_VARS 2 and two
                // lines.
                if (vb::UCase(vb::Trim(texto(variable, "NOMBRE"))) != QLatin1String("PASSWORD")) variables << variable;
            }
        QStringList cabecera;
        // Builds one header line from its layout and keeps it in cabecera; nothing reaches the
        // disk until the header is complete. An empty result is thrown as an error, since a
        // missing line would shift everything the reader expects after it.
        const auto linea = [&](const char* registro, std::initializer_list<std::pair<const char*, QString>> valores) {
            auto v = vb::Collection::create();
            for (const auto& [k, x] : valores) v->Add(x, QString::fromLatin1(k));
            const QString l = BFG_FOR_FIC::strGenerarRegistro(
                BFG_FOR_FIC::colRegistroFormato(m_colFormato, QString::fromLatin1(registro)), v);
            if (l.isEmpty()) throw vb::Error(5, QStringLiteral("No se pudo generar el registro '") +
                                                    QString::fromLatin1(registro) + QStringLiteral("'."));
            Info(QStringLiteral("Grabar: '") + l + QStringLiteral("'."), paso, p_colInforme);
            cabecera << l;
        };
        // The order DEF, CF1, one CAW per metafile, one VR: per variable is fixed, as the reader
        // asks for the records in that same sequence.
        linea("DEF", {{"TIPO", QStringLiteral("IMP")}, {"SUBTIPO", QStringLiteral("WMF+RIM")}});
        linea("CF1", {{"NUM_WMF", QString::number(p_colWMF ? p_colWMF->Count() : 0)},
                      {"LONG_RIM", QString::number(longRIM)},
                      {"NUM_RIM", QString::number(p_lngNumRIM)},
                      {"NUM_VARS", QString::number(variables.size())}});
        if (p_colWMF)
            for (const QVariant& v : *p_colWMF) {
                const vb::CollectionPtr wmf = vb::toCollection(v);
                // The metafile data carries no separators, so the lengths written here are what
                // lets the reader find where each one ends.
                linea("CAW", {{"COD_WMF", texto(wmf, "CODIGO")},
                              {"LON_WMF",
                               QString::number(QFileInfo(BFG_FIC::strRutaSistema(texto(wmf, "FICHERO"))).size())}});
            }
        for (const vb::CollectionPtr& variable : std::as_const(variables))
            linea("VR:", {{"VARIABLE", vb::Trim(texto(variable, "NOMBRE")) + u'=' + vb::Trim(texto(variable, "VALOR"))}});
        {
            // The inner scope destroys the QFile before the appends begin, which flushes the
            // header to disk and releases the file that booAgregarFichero then extends by name.
            QFile f(BFG_FIC::strRutaSistema(p_strFichero));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(f);
            for (const QString& l : std::as_const(cabecera)) {
                const QByteArray b = win::toAnsi(l) + "\r\n";
                // A short write counts as a failure, because the header must be complete for the
                // data positions to hold.
                if (f.write(b) != b.size()) throw ErrorFichero::desdeFichero(f);
            }
        }
        // Metafiles are appended in the order of their CAW lines and the RIM data after them. The
        // reader adds up the lengths in that order, so changing one loop means changing the other.
        if (p_colWMF)
            for (const QVariant& v : *p_colWMF) {
                const QString fichero = texto(vb::toCollection(v), "FICHERO");
                Info(QStringLiteral("Agregamos fichero WMF: '") + fichero + QStringLiteral("'."), paso, p_colInforme);
                if (!BFG_FIC::booAgregarFichero(p_strFichero, fichero)) {
                    Error(QStringLiteral("Error al agregar fichero."), paso, p_colInforme);
                    return false;
                }
            }
        Info(QStringLiteral("Agregamos fichero RIM: '") + p_strRIM + QStringLiteral("'."), paso, p_colInforme);
        if (!BFG_FIC::booAgregarFichero(p_strFichero, p_strRIM)) {
            Error(QStringLiteral("Error al agregar fichero."), paso, p_colInforme);
            return false;
        }
        Info(QStringLiteral("Agregamos HASH."), paso, p_colInforme);
        clsVovMD5 md5;
        md5.booUtilizarTemporal(false);
        // Comes last: the mark sits at the end of the file, and the format 1 reader subtracts its
        // length from the file size to know where the data stops.
        if (!md5.booCodificarFichero(p_strFichero)) {
            Error(QStringLiteral("Error al agregar el HASH."), paso, p_colInforme);
            return false;
        }
        Info(QStringLiteral("Fichero generado correctamente."), paso, p_colInforme);
        return true;
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        return false;
    }
}

// --- Reading ----------------------------------------------------------------------

bool clsFicIMP::booCargar(const QString& p_strFichero, IGesDocVOV* p_objGesDoc, bool& p_booGuardar,
                          vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booCargar");
    // Results of an earlier load are dropped before anything can fail. After a false return the
    // collections may be partly filled, so they should be used only when the load succeeded.
    p_booGuardar = false;
    colRegsRIM = vb::Collection::create();
    colArchivosWMF = nullptr;
    colVariables = nullptr;
    objFTP = nullptr;
    Lector lector;
    bool correcto = false;
    try {
        Info(QStringLiteral("Carga del fichero ") + p_strFichero, paso, p_colInforme);
        if (!BFG_FIC::booExisteFichero(p_strFichero)) {
            Error(QStringLiteral("No se encuentra '") + p_strFichero + QStringLiteral("'."), paso, p_colInforme);
            return false;
        }
        clsVovMD5 md5;
        // A failed check is logged but does not end the load here, because the type of the file is
        // not known yet. The result is kept in marca and decides in the format 1 branch below.
        const bool marca = md5.booDecodificarFichero(p_strFichero);
        const QString errorMarca = marca ? QString() : md5.strError();
        if (marca) Info(QStringLiteral("MD5 comprobado correctamente."), paso, p_colInforme);
        else Error(QStringLiteral("Error MD5: ") + errorMarca, paso, p_colInforme);
        lector.fichero.setFileName(BFG_FIC::strRutaSistema(p_strFichero));
        if (!lector.fichero.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(lector.fichero);
        Info(QStringLiteral("Fichero abierto"), paso, p_colInforme);
        vb::CollectionPtr def;
        // The first line names the type and subtype, which choose the reader. The Lector stays
        // open behind it, so the chosen reader continues with its own CF record.
        if (!booCargarRegistro(lector, QStringLiteral("DEF"), def, p_colInforme)) return false;
        const QString tipo = texto(def, "TIPO");
        const QString subtipo = vb::UCase(vb::Trim(texto(def, "SUBTIPO")));
        Info(QStringLiteral("Tipo de fichero: ") + tipo, paso, p_colInforme);
        Info(QStringLiteral("Subtipo de fichero: ") + subtipo, paso, p_colInforme);
        if (tipo == QLatin1String("IMP") && subtipo == QLatin1String("WMF+RIM")) {
            // Created before the reader runs because that reader adds each CAW record to it. For
            // the XML:RP type it stays null.
            colArchivosWMF = vb::Collection::create();
            if (!marca) {
                Error(QStringLiteral("Error de comprobación MD5: ") + errorMarca, paso, p_colInforme);
            } else if (!booCargarFichero_Formato1(p_strFichero, lector, p_colInforme)) {
                Error(QStringLiteral("Error al cargar Fichero Formato1"), paso, p_colInforme);
            } else {
                correcto = true;
            }
        } else if (tipo == QLatin1String("XML") && subtipo == QLatin1String("XML:RP")) {
            // Set as soon as the type is recognised, so it remains true even when the load that
            // follows fails.
            p_booGuardar = true;
            if (!booCargarFichero_Formato2(p_strFichero, lector, p_objGesDoc, p_colInforme))
                Error(QStringLiteral("Error al cargar Fichero Formato2"), paso, p_colInforme);
            else correcto = true;
        } else {
            Error(QStringLiteral("Tipo de fichero no tratable."), paso, p_colInforme);
        }
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme);
        correcto = false;
    }
    // The readers close the file themselves before extracting data; this covers the ways out on
    // which they stopped while still reading the header.
    if (lector.booAbierto()) lector.fichero.close();
    if (correcto) Info(QStringLiteral("Carga realizada"), paso, p_colInforme);
    return correcto;
}

bool clsFicIMP::booCargarRegistro(Lector& p_Lector, const QString& p_strTipo, vb::CollectionPtr& p_colValores,
                                  vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booCargarRegistro");
    // Cleared first and again in the catch, so a null p_colValores goes with a false result.
    p_colValores = nullptr;
    try {
        Info(QStringLiteral("Tipo de registro esperado: '") + p_strTipo + QStringLiteral("'."), paso, p_colInforme);
        if (p_Lector.booFin()) {
            Error(QStringLiteral("Fin de fichero no esperado"), paso, p_colInforme);
            return false;
        }
        const QString linea = p_Lector.linea();
        Info(QStringLiteral("Registro='") + lineaParaLog(linea) + QStringLiteral("'."), paso, p_colInforme);
        QString encontrado;
        if (!BFG_FOR_FIC::booIdentificarRegistro(m_colFormato, linea, encontrado)) {
            Error(QStringLiteral("No se pudo identificar el registro."), paso, p_colInforme);
            return false;
        }
        // Records have to come in the expected order. When a CF1 line stands where a CAW is asked
        // for, the load fails instead of skipping ahead.
        if (encontrado != vb::UCase(vb::Trim(p_strTipo))) {
            Error(QStringLiteral("El tipo de registro: '") + encontrado + QStringLiteral("' no es el esperado."), paso,
                  p_colInforme);
            return false;
        }
        const vb::CollectionPtr registro = BFG_FOR_FIC::colRegistroFormato(m_colFormato, p_strTipo);
        p_colValores = registro ? BFG_FOR_FIC::colValoresRegistro(linea, registro) : nullptr;
        if (!p_colValores) {
            Error(QStringLiteral("No se pudo recuperar los valores del registro."), paso, p_colInforme);
            return false;
        }
        return true;
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        p_colValores = nullptr;
        return false;
    }
}

bool clsFicIMP::booCargarFichero_Formato1(const QString& p_strFichero, Lector& p_Lector,
                                          vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booCargarFichero_Formato1");
    try {
        vb::CollectionPtr cf1;
        if (!booCargarRegistro(p_Lector, QStringLiteral("CF1"), cf1, p_colInforme)) return false;
        // Each value goes through numero, so a damaged count raises an error here, before any of
        // the loops below depends on it.
        const qint64 longRIM = numero(cf1, "LONG_RIM"), numWMF = numero(cf1, "NUM_WMF"),
                     numRIM = numero(cf1, "NUM_RIM"), numVars = numero(cf1, "NUM_VARS");
        Info(QStringLiteral("Contenido del fichero:"), paso, p_colInforme);
        Info(QStringLiteral("- Longitud RIM = %1").arg(longRIM), paso, p_colInforme);
        Info(QStringLiteral("- Número   WMF   = %1").arg(numWMF), paso, p_colInforme);
        Info(QStringLiteral("- Número   RIM   = %1").arg(numRIM), paso, p_colInforme);
        Info(QStringLiteral("- Número   VAR   = %1").arg(numVars), paso, p_colInforme);
        for (qint64 i = 1; i <= numWMF; ++i) {
            Info(QStringLiteral("Carga de la cabecera %1").arg(i), paso, p_colInforme);
            vb::CollectionPtr caw;
            if (!booCargarRegistro(p_Lector, QStringLiteral("CAW"), caw, p_colInforme)) return false;
            // Entries are kept in header order, the order in which the data follows, and are keyed
            // by their metafile code.
            colArchivosWMF->Add(caw, texto(caw, "COD_WMF"));
        }
        if (!booCargarVariables(p_Lector, qint32(numVars), p_colInforme)) {
            Error(QStringLiteral("Error añ cargar la variables"), paso, p_colInforme);
            return false;
        }
        // Taken before the file is closed, since a closed QFile reports position 0 and the data
        // would seem to start at byte 1.
        qint64 posicion = p_Lector.posicion();
        Info(QStringLiteral("Posición Inicial metafiles = %1").arg(posicion), paso, p_colInforme);
        const qint64 tamano = p_Lector.fichero.size();
        p_Lector.fichero.close();
        // Every length is measured against the bytes before the mark before
        // anything is copied.
        const qint64 limite = tamano - clsVovMD5::kLongitudMarca;
        // fin is the last byte used so far, counted from 1. With the data starting at 201 it
        // begins at 200; a metafile of 300 bytes moves it to 500 and RIM data of 400 to 900, which
        // must not exceed limite. Stopping at the first excess also keeps the sum from growing
        // without bound.
        qint64 fin = posicion - 1;
        for (const QVariant& v : *colArchivosWMF) {
            fin += numero(vb::toCollection(v), "LON_WMF");
            if (fin > limite) {
                Error(QStringLiteral("Error al extraer el metafile."), paso, p_colInforme);
                return false;
            }
        }
        if (fin + longRIM > limite) {
            Error(QStringLiteral("Error al extraer los registros RIM."), paso, p_colInforme);
            return false;
        }
        for (const QVariant& v : *colArchivosWMF) {
            const vb::CollectionPtr wmf = vb::toCollection(v);
            const qint64 lon = numero(wmf, "LON_WMF");
            Info(QStringLiteral("Extracción del metafile."), paso, p_colInforme);
            Info(QStringLiteral(" - Tamaño: %1").arg(lon), paso, p_colInforme);
            Info(QStringLiteral(" - Código: ") + vb::UCase(vb::Trim(texto(wmf, "COD_WMF"))), paso, p_colInforme);
            QString archivo;
            // The extraction works on the file by name and returns the name of the file it made in
            // archivo. A failure may still have set that name, so what was left behind is deleted
            // here.
            if (!BFG_FOR_FIC::booExtraerCadenadeFichero(p_strFichero, posicion, lon, archivo, true)) {
                if (!archivo.isEmpty()) BFG_FIC::booBorrarFichero(archivo);
                Error(QStringLiteral("Error al extraer el metafile."), paso, p_colInforme);
                return false;
            }
            // Recorded straight after the extraction, so that the destructor finds this file even
            // if a later metafile or the RIM data fails.
            wmf->Add(archivo, QStringLiteral("ARCHIVO"));
            Info(QStringLiteral("Metafile extraido: ") + archivo, paso, p_colInforme);
            // The next metafile begins right behind this one: position 201 and length 300 give
            // 501. After the last one, posicion is the start of the RIM data.
            posicion += lon;
            Info(QStringLiteral("Posición del siguiente metafile %1").arg(posicion), paso, p_colInforme);
        }
        QString rim;
        if (!BFG_FOR_FIC::booExtraerCadenadeFichero(p_strFichero, posicion, longRIM, rim, true)) {
            if (!rim.isEmpty()) BFG_FIC::booBorrarFichero(rim);
            Error(QStringLiteral("Error al extraer los registros RIM."), paso, p_colInforme);
            return false;
        }
        Info(QStringLiteral("Carga de los registros RIM del fichero '") + rim + QStringLiteral("'."), paso,
             p_colInforme);
        QFile f(BFG_FIC::strRutaSistema(rim));
        const bool leido = f.open(QIODevice::ReadOnly);
        const QByteArray bytes = leido ? f.readAll() : QByteArray();
        f.close();
        // Deleted before the result of the open is looked at, so the extracted file goes away on
        // the failing path as well.
        BFG_FIC::booBorrarFichero(rim);
        if (!leido) throw ErrorFichero::desdeFichero(f);
        // Blank lines are not records. "A", CR LF, "B", CR LF splits into "A", "B" and an empty
        // piece, and two records are kept. A further CR left at the end of a piece is cut off.
        for (const QString& l : win::fromAnsi(bytes).split(QStringLiteral("\r\n"))) {
            const QString linea = l.endsWith(u'\r') ? l.chopped(1) : l;
            if (!vb::Trim(linea).isEmpty()) colRegsRIM->Add(linea);
        }
        // A count different from NUM_RIM fails the load even though the lengths fitted.
        if (colRegsRIM->Count() != numRIM) {
            Error(QStringLiteral("El número de registros RIM cargados %1 no es el esperado.").arg(colRegsRIM->Count()),
                  paso, p_colInforme);
            return false;
        }
        Info(QStringLiteral("Carga correcta."), paso, p_colInforme);
        return true;
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        return false;
    }
}

bool clsFicIMP::booCargarFichero_Formato2(const QString& p_strFichero, Lector& p_Lector, IGesDocVOV* p_objGesDoc,
                                          vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booCargarFichero_Formato2");
    // Both names are declared outside the try so that the clean-up at the end can reach them. The
    // early returns come before either has been set, so they leave no file behind.
    QString xml;
    QString rim;
    bool correcto = false;
    try {
        vb::CollectionPtr cf2;
        if (!booCargarRegistro(p_Lector, QStringLiteral("CF2"), cf2, p_colInforme)) return false;
        const qint64 lonXML = numero(cf2, "LON_XML"), numVars = numero(cf2, "NUM_VARS");
        Info(QStringLiteral("Contenido del fichero:"), paso, p_colInforme);
        Info(QStringLiteral("- Longitud XML     = %1").arg(lonXML), paso, p_colInforme);
        Info(QStringLiteral("- Número Variables = %1").arg(numVars), paso, p_colInforme);
        if (!booCargarVariables(p_Lector, qint32(numVars), p_colInforme)) return false;
        const qint64 posicion = p_Lector.posicion();
        Info(QStringLiteral("Posición campos XML: %1").arg(posicion), paso, p_colInforme);
        p_Lector.fichero.close();
        if (!BFG_FOR_FIC::booExtraerCadenadeFichero(p_strFichero, posicion, lonXML, xml, true)) {
            Error(QStringLiteral("Error al extraer los campos XML."), paso, p_colInforme);
        } else {
            // The URL alone decides whose connection data is used. With a URL, the address, user
            // and password are taken from the file, and a missing user or password is passed on
            // empty; without one, a user or password in the file is ignored.
            if (!strValorVariable(QStringLiteral("URL")).isEmpty()) {
                Info(QStringLiteral("El fichero trae datos FTP."), paso, p_colInforme);
                objFTP = std::make_shared<clsFTP>();
                objFTP->objRegistro = m_registro;
                objFTP->strURL = strValorVariable(QStringLiteral("URL"));
                objFTP->strUsuario = strValorVariable(QStringLiteral("USUARIO"));
                objFTP->strPassword = strValorVariable(QStringLiteral("PASSWORD"));
            } else {
                Info(QStringLiteral("Se utilizan los datos FTP del programa."), paso, p_colInforme);
                // With no p_objGesDoc there is no connection to fall back on, and objFTP stays
                // null.
                objFTP = p_objGesDoc ? p_objGesDoc->objFTP() : nullptr;
            }
            // Turns the extracted XML into RIM records: the file name comes back in rim and the
            // records in colRegsRIM. VERSION and ONLINE have defaults when the file does not give
            // them; the other variables arrive empty.
            if (!booGenerarArchivoRIM(xml, objFTP, strValorVariable(QStringLiteral("CODIGO")),
                                      strValorVariable(QStringLiteral("VERSION")),
                                      strValorVariable(QStringLiteral("MODELO")),
                                      strValorVariable(QStringLiteral("IDIOMA")),
                                      strValorVariable(QStringLiteral("ONLINE")),
                                      p_objGesDoc ? p_objGesDoc->strBiblioteca() : QString(), rim, colRegsRIM,
                                      p_objGesDoc, p_colInforme)) {
                Error(QStringLiteral("Error al generar registros RIM"), paso, p_colInforme);
            } else {
                Info(QStringLiteral("Se han generado %1 registros RIM.").arg(colRegsRIM->Count()), paso, p_colInforme);
                correcto = true;
            }
        }
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        correcto = false;
    }
    // Reached on success, failure and exception alike. Both files are intermediate, as the records
    // are already in colRegsRIM.
    if (!rim.isEmpty()) BFG_FIC::booBorrarFichero(rim);
    if (!xml.isEmpty()) BFG_FIC::booBorrarFichero(xml);
    if (correcto) Info(QStringLiteral("Carga correcta."), paso, p_colInforme);
    return correcto;
}

// --- Variables ----------------------------------------------------------------------

bool clsFicIMP::booCargarVariables(Lector& p_Lector, qint32 p_lngNumero, vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booCargarVariables");
    // Starts from an empty set, so variables from an earlier load do not count as duplicates.
    colVariables = vb::Collection::create();
    bool correcto = true;
    try {
        for (qint32 i = 1; i <= p_lngNumero; ++i) {
            Info(QStringLiteral("Carga de la variable %1.").arg(i), paso, p_colInforme);
            vb::CollectionPtr vr;
            // Stops at the first record that cannot be read or stored, since the position of
            // everything after it would be in doubt.
            if (!booCargarRegistro(p_Lector, QStringLiteral("VR:"), vr, p_colInforme) ||
                !booCargarVariable(texto(vr, "VARIABLE"), p_colInforme, false)) {
                correcto = false;
                break;
            }
        }
    } catch (...) {
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        correcto = false;
    }
    // The defaults go in after the file's own variables because the first value stored under a
    // name stays. Added earlier, they would make a VERSION line in the file fail as a duplicate.
    // They are added after a failure too.
    booCargarVariable(QStringLiteral("VERSION=V0100"), p_colInforme, true);
    booCargarVariable(QStringLiteral("ONLINE=S"), p_colInforme, true);
    return correcto;
}

bool clsFicIMP::booCargarVariable(const QString& p_strLinea, vb::CollectionPtr& p_colInforme, bool p_booSilencio) {
    const QString paso = QStringLiteral("booCargarVariable");
    const qsizetype igual = p_strLinea.indexOf(u'=');
    // A line with no equals sign, or with nothing before it, is passed over without an error, so
    // colVariables may hold fewer entries than NUM_VARS says.
    if (igual <= 0) return true;
    const QString nombre = vb::UCase(vb::Trim(p_strLinea.left(igual)));
    // The split is at the first equals sign, so a value may contain others: URL=a=b gives the name
    // URL and the value a=b.
    QString valor = vb::Trim(p_strLinea.mid(igual + 1));
    if (nombre == QLatin1String("VERSION") && valor.isEmpty()) valor = QStringLiteral("V0100");
    // A repeated name is an error when it comes from the file and makes the load fail. In silent
    // mode, used for the defaults, it means that the file already gave a value, even an empty one:
    // ONLINE= stays empty and does not become S.
    if (colVariables->Exists(nombre)) {
        if (p_booSilencio) return true;
        Error(vb::Error::standardDescription(vb::err::KeyAlreadyAssociated), paso, p_colInforme, true);
        return false;
    }
    auto variable = vb::Collection::create();
    variable->Add(nombre, QStringLiteral("NOMBRE"));
    variable->Add(valor, QStringLiteral("VALOR"));
    // Stored under the trimmed upper-case name, the form in which strValorVariable looks it up.
    colVariables->Add(variable, nombre);
    Info(QStringLiteral("- Nombre: ") + nombre, paso, p_colInforme);
    Info(QStringLiteral("- Valor: ") + valorParaLog(nombre, valor), paso, p_colInforme);
    return true;
}

QString clsFicIMP::strValorVariable(const QString& p_strNombre) const {
    const QString nombre = vb::UCase(vb::Trim(p_strNombre));
    QString valor;
    // An unknown name, or a call before any variables were loaded, gives an empty string and no
    // error.
    if (colVariables)
        if (const auto v = colVariables->find(nombre)) valor = vb::Trim(texto(vb::toCollection(*v), "VALOR"));
    // Repeats the default so that VERSION has a value even when colVariables is still null.
    if (nombre == QLatin1String("VERSION") && valor.isEmpty()) valor = QStringLiteral("V0100");
    return valor;
}
