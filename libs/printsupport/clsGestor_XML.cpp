/*
 * Gathers declarations one by one and turns them into a single sealed filing file. The format
 * table must be loaded first, since AddDeclaracion writes its sections at once from the groups
 * held then, appending them to a temporary file while the data block and the print file path go
 * into lists of the same order. booGenerarFichero then joins header, declarations, data blocks and
 * print records in a second temporary file and hands it to booCrearFicNet, which computes the MD5
 * mark, adds the envelope and stores the result. Failures travel as false results, with
 * strCodigoError giving a code for some of them.
 */
#include "libs/printsupport/clsGestor_XML.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "common/FCC.h"
#include "common/clsFicTemporal.h"
#include "common/clsVovMD5.h"
#include "libs/printsupport/clsCampo_XML.h"
#include "libs/printsupport/clsGestor_XML_Escritor.h"
#include "libs/tools/clsCompresorZip.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Keys of the two lists inside m_colMAC_RP; AgregarMAC_RP files under them and colObtenerMAC_RP
// looks up by them, so both must keep using the same constants.
const QString kPresentador = QStringLiteral("COL_PRESENTADOR");
const QString kDeclarantes = QStringLiteral("COL_DECLARANTES");
// Largest number of bytes booConcatenarFicheros moves in one read; it affects the number of reads,
// not the result.
constexpr qint64 kPieza = 512;

// A Null column reads as empty text, so the conversions in AgregarElementoFormato get a string in
// every case.
QString texto(const vb::Collection& fila, const char* columna) {
    const QVariant& v = fila.Item(columna);
    return vb::IsNull(v) ? QString() : v.toString();
}

// Makes codes from the format table comparable whatever their case or outer spaces; later
// comparisons are against upper-case literals.
QString mayusculas(const QString& s) { return vb::UCase(vb::Trim(s)); }

// Two digits of a version part: its leading whole number modulo 100.
QString dosDigitos(const QString& parte) {
    // A part read as 7 gives "07" and one read as 2015 gives "15". The remainder is taken before
    // qAbs, so even the smallest qint32, which has no positive counterpart, cannot overflow.
    const qint32 n = FCC::lngPAN_MEM_Long(vb::Trim(parte));
    return QStringLiteral("%1").arg(qAbs(n % 100), 2, 10, QLatin1Char('0'));
}

// A blank path is skipped, so callers may pass one that was not set. The outcome of the deletion
// is dropped.
void borrar(const QString& ruta) {
    if (!vb::Trim(ruta).isEmpty()) BFG_FIC::booBorrarFichero(ruta);
}

}  // namespace

clsGestor_XML::clsGestor_XML()
    : strVOVNET(BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("VOVNET.TXT"))),
      m_colFormatos(vb::Collection::create()),
      m_colBloquesPDF(vb::Collection::create()),
      m_temporal(std::make_unique<clsFicTemporal>()),
      m_reloj([] { return QDateTime::currentDateTime(); }) {
    // Every declaration of the run is appended to this one file, which lives until the destructor
    // or the "E1" exit of booGenerarFichero deletes it.
    m_strFicDeclaraciones = m_temporal->strCrear();
}

clsGestor_XML::~clsGestor_XML() {
    // An exception that left a destructor would end the program, so cleaning up gives way to
    // silence here. The print files are still listed when declarations were added but
    // booGenerarFichero did not get as far as deleting them.
    try {
        BorrarFicherosImpresos();
        borrar(m_strFicDeclaraciones);
    } catch (...) {
    }
}

// --- The format table --------------------------------------------------------

bool clsGestor_XML::booCargarFormato(const std::shared_ptr<dao::Database>& p_Dtb, const QString& p_strTabla) {
    // The old groups go before the query runs, so a failed load leaves an empty format and not the
    // previous one.
    m_colFormatos = vb::Collection::create();
    const vb::CollectionPtr filas = BFG_BAS::colConsultaDAO(
        p_Dtb, QStringLiteral("SELECT * FROM [") + p_strTabla + QStringLiteral("] ORDER BY [ORDEN]"));
    if (!filas) {
        ui::msgBox(QStringLiteral("Error al cargar el formato XML."), ui::Icon::Information);
        return false;
    }
    // One bad row makes the result false but does not stop the load: each row and each group is
    // trapped on its own.
    bool correcto = true;
    QString actual;
    auto lista = vb::Collection::create();
    // Stores the group gathered so far under its record type. Both variables are captured by
    // reference, so it must run before lista and actual are replaced. It relies on the rows of a
    // type being consecutive in ORDEN; a type that came back later would be added under a key
    // already in use.
    const auto guardar = [&] {
        correcto &= ui::trapErrors(QStringLiteral("booCargarFormato"), false, [&] {
            m_colFormatos->Add(lista, actual);
            return true;
        });
    };
    for (const QVariant& item : *filas) {
        correcto &= ui::trapErrors(QStringLiteral("booCargarFormato"), false, [&] {
            const vb::CollectionPtr fila = vb::toCollection(item);
            const QString tipo = mayusculas(texto(*fila, "TIPO_REG"));
            // With types R0, R0, RI the third row stores the R0 group and starts a new list. Rows
            // with a blank type also gather in a list, but that list is not stored, because saving
            // requires a non-empty actual.
            if (tipo != actual) {
                if (!actual.isEmpty()) guardar();
                lista = vb::Collection::create();
                actual = tipo;
            }
            AgregarElementoFormato(*fila, *lista);
            return true;
        });
    }
    // The last group has no following row to trigger its saving. A table without rows stores
    // nothing and still counts as loaded.
    if (!actual.isEmpty()) guardar();
    return correcto;
}

void clsGestor_XML::AgregarElementoFormato(const vb::Collection& p_Fila, vb::Collection& p_Grupo) {
    auto campo = std::make_shared<clsCampo_XML>();
    // The element is added to the group after this block even if a column fails, carrying the
    // fields read up to that point.
    ui::trapErrorsVoid(QStringLiteral("Agregar Elemento Formato"), [&] {
        campo->strNombre = mayusculas(texto(p_Fila, "NOMBRE"));
        campo->lngContador = FCC::lngPAN_MEM_Long(texto(p_Fila, "CONTADOR"));
        campo->strVDefecto = vb::Trim(texto(p_Fila, "VALOR"));
        campo->strObjeto = mayusculas(texto(p_Fila, "OBJETO"));
        campo->strPropiedad = mayusculas(texto(p_Fila, "PROPIEDAD"));
        campo->booTratable = FCC::booPAN_MEM_Boolean(texto(p_Fila, "TRATABLE"));
        campo->booImprimible = FCC::booPAN_MEM_Boolean(texto(p_Fila, "IMPRIMIBLE"));
        campo->strFTO_XML = mayusculas(texto(p_Fila, "TIPO_DATO"));
        campo->lngLongitud = FCC::lngPAN_MEM_Long(texto(p_Fila, "LONGITUD"));
        campo->strTabla = mayusculas(texto(p_Fila, "TABLA"));
        campo->strFormatoNombre = mayusculas(texto(p_Fila, "FTO"));
        campo->booBiling = FCC::booPAN_MEM_Boolean(texto(p_Fila, "BILING"));
        // Only an explicit N switches the element off; blank, Null or other text leaves it
        // generable.
        campo->booGenerable = mayusculas(texto(p_Fila, "GENERABLE")) != QLatin1String("N");
    });
    p_Grupo.Add(QVariant::fromValue(campo));
}

// Sorts an element into the section of its table, or into the common one, creating the section on
// first use. Sections keep the order of their first element, so A (no table), B (table T1), C (no
// table) comes out as A, C and then B. GenerarSeccion depends on the SECCION, TABLA and CAMPOS
// entries made here.
void clsGestor_XML::AgregarCampo(vb::Collection& p_colSecciones, const std::shared_ptr<clsCampo_XML>& p_Campo) {
    QString clave = QStringLiteral("SEC_COMUN");
    if (p_Campo->booCampoTabla()) clave += u'_' + p_Campo->strTabla;
    if (!p_colSecciones.Exists(clave)) {
        auto seccion = vb::Collection::create();
        seccion->Add(clave, QStringLiteral("SECCION"));
        seccion->Add(p_Campo->strTabla, QStringLiteral("TABLA"));
        seccion->Add(vb::Collection::create(), QStringLiteral("CAMPOS"));
        p_colSecciones.Add(seccion, clave);
    }
    p_colSecciones.collection(clave)->collection(QStringLiteral("CAMPOS"))->Add(QVariant::fromValue(p_Campo));
}

QString clsGestor_XML::strFormatearValorXML(const vb::CollectionPtr& p_colObjetos, const clsCampo_XML& p_Campo) {
    return ui::trapErrors(QStringLiteral("Formatear valor XML"), QString(), [&] {
        // A missing object or property raises an error that the trap turns into an empty result.
        const vb::CollectionPtr objeto = p_colObjetos->collection(p_Campo.strObjeto);
        const QVariant& bruto = objeto->Item(p_Campo.strPropiedad);
        const QString valor = vb::Trim(vb::IsNull(bruto) || !bruto.isValid() ? QString() : vb::CStr(bruto));
        // Leaves before the numeric conversions, which cannot take empty text.
        if (valor.isEmpty()) return valor;
        const QString& tipo = p_Campo.strFTO_XML;
        if (tipo == QLatin1String("STR")) return FCC::strMEM_PAN_String(valor, p_Campo.lngLongitud, QString());
        // COD and NUM both go through a whole number, but a zero code is formatted like other
        // codes, while a zero NUM is returned as empty text.
        if (tipo == QLatin1String("COD"))
            return FCC::strLNG_PAN_Long(vb::CLng(valor), p_Campo.lngLongitud, true, false, true);
        if (tipo == QLatin1String("NUM")) {
            const qint32 n = vb::CLng(valor);
            return n == 0 ? QString() : FCC::strLNG_PAN_Long(n, p_Campo.lngLongitud, true, false, false);
        }
        if (tipo == QLatin1String("CUR")) {
            // The property holds hundredths: 12345 is divided into 123.45 and formatted with two
            // decimals. Zero gives empty text, as with NUM.
            const vb::Currency importe = vb::CCur(valor);
            if (importe == vb::Currency()) return QString();
            return FCC::strMEM_PAN_Currency(importe / 100, true, 2, true);
        }
        // A type not listed above passes the trimmed text on unformatted, without applying the
        // length.
        return valor;
    });
}

// Builds the fields character by character. With ";" as separator, "A;;B" gives A, an empty field
// and B, while "A;B;" gives just A and B, since nothing follows the last separator; asking for 3
// fields then adds one empty. Fields beyond p_lngCampos are kept.
bool clsGestor_XML::DescomponerRegistro(const QString& p_strRegistro, vb::Collection& p_colCampos,
                                        const QString& p_strSeparador, qint32 p_lngCampos) {
    return ui::trapErrors(QStringLiteral("DescomponerRegistro"), false, [&] {
        p_colCampos.Clear();
        // Only the first character of the separator counts. With an empty separator the whole text
        // becomes one field.
        const QChar separador = p_strSeparador.isEmpty() ? QChar() : p_strSeparador.at(0);
        QString campo;
        for (const QChar c : p_strRegistro) {
            // Tabs and line ends are dropped before the separator is tested, so none of them can
            // serve as a separator.
            if (c == u'\t' || c == u'\n' || c == u'\r') continue;
            if (!p_strSeparador.isEmpty() && c == separador) {
                p_colCampos.Add(vb::Trim(campo));
                campo.clear();
            } else {
                campo += c;
            }
        }
        if (!campo.isEmpty()) p_colCampos.Add(vb::Trim(campo));
        while (p_lngCampos > 0 && p_colCampos.Count() < p_lngCampos) p_colCampos.Add(QString());
        return true;
    });
}

// --- Declarations --------------------------------------------------------------

void clsGestor_XML::AddDeclaracion(const vb::CollectionPtr& p_Datos, const vb::CollectionPtr& p_colDatosTablas,
                                   const vb::CollectionPtr& p_colPDF, bool p_booPresentador,
                                   const QString& p_strFicheroCoordenadas, qint32 p_lngComienzo) {
    ui::trapErrorsVoid(QStringLiteral("Añadir declaración"), [&] {
        {
            Escritor escritor(m_strFicDeclaraciones);
            // The number is taken before the data block is added below, so the first declaration
            // is 1. The REG that booGenerarFichero writes for its data block gets the same number.
            escritor.Linea(QStringLiteral("<DECLAR NAME='%1'>").arg(m_colBloquesPDF->Count() + 1));
            EscribirSeccion(escritor, QStringLiteral("RI"), p_Datos, nullptr, false, QString(), 1);
            // Only this section has the tables and the CMP form of element lines; p_lngComienzo is
            // the number of the first row in each table.
            EscribirSeccion(escritor, strNomRegistroP, p_Datos, p_colDatosTablas, true, QString(), p_lngComienzo);
            escritor.Linea(QStringLiteral("</DECLAR>"));
        }
        m_colBloquesPDF->Add(p_colPDF);
        AgregarMAC_RP(p_Datos, p_booPresentador);
        // A blank path is appended too: the list must stay aligned with the declarations, because
        // booGenerarFichero compares its size with the expected count and numbers print files by
        // position.
        m_colFicherosImpresos.append(p_strFicheroCoordenadas);
    });
}

void clsGestor_XML::AgregarMAC_RP(const vb::CollectionPtr& p_Datos, bool p_booPresentador) {
    ui::trapErrorsVoid(QStringLiteral("AgregarMAC_RP"), [&] {
        // Made on first use; colObtenerMAC_RP takes a null collection as the sign that nothing has
        // been added.
        if (!m_colMAC_RP) {
            m_colMAC_RP = vb::Collection::create();
            m_colMAC_RP->Add(vb::Collection::create(), kPresentador);
            m_colMAC_RP->Add(vb::Collection::create(), kDeclarantes);
        }
        m_colMAC_RP->collection(p_booPresentador ? kPresentador : kDeclarantes)->Add(p_Datos);
    });
}

vb::CollectionPtr clsGestor_XML::colObtenerMAC_RP(bool p_booPresentador, qint32 p_lngDeclarante) {
    return ui::trapErrors(QStringLiteral("colObtenerMAC_RP"), vb::CollectionPtr(), [&]() -> vb::CollectionPtr {
        if (!m_colMAC_RP) {
            ui::msgBox(QStringLiteral("No se ha agregado ningún MAC_RP al objeto"));
            return nullptr;
        }
        // For the presenter p_lngDeclarante is ignored and the first map is taken, even if several
        // were added.
        const qint32 indice = p_booPresentador ? 1 : p_lngDeclarante;
        const vb::CollectionPtr lista = m_colMAC_RP->collection(p_booPresentador ? kPresentador : kDeclarantes);
        if (indice >= 1 && indice <= lista->Count()) return lista->collection(indice);
        ui::msgBox(QStringLiteral("No se encuentra el MAC_RC número %1. (Número de MAC_RP cargados= %2 ).")
                       .arg(indice)
                       .arg(lista->Count()),
                   ui::Icon::Information);
        return nullptr;
    });
}

// --- The filing file -------------------------------------------------------------

bool clsGestor_XML::booGenerarFichero(const QString& p_strFichero, const vb::CollectionPtr& p_colDatos,
                                      bool p_booGenerarUnRegPorPag, qint32 p_lngNumDeclaraciones,
                                      const QString& p_strMajor, const QString& p_strMinor,
                                      const QString& p_strRevision, bool p_booComprimir,
                                      const QString& p_strCodigoInicioPagina) {
    // With the default limit 100 declarations pass and 101 are refused. The declarations file is
    // deleted here, so the object cannot be used for another attempt.
    if (m_colBloquesPDF->Count() > lngMaxDeclaraciones) {
        strCodigoError = QStringLiteral("E1");
        borrar(m_strFicDeclaraciones);
        return false;
    }
    bool fallo = false;
    const QString datos = clsFicTemporal().strCrear();
    ui::trapErrorsVoid(QStringLiteral("Generar fichero"), [&] {
        {
            // The inner block closes this writer before booConcatenarFicheros appends to the same
            // file through its own handle; buffered header lines could otherwise land after the
            // declarations.
            Escritor escritor(datos);
            // Parts 10, 3 and 2015 give "100315", which EscribirSeccion passes on as the value of
            // the VERSION element.
            const QString version = dosDigitos(p_strMajor) + dosDigitos(p_strMinor) + dosDigitos(p_strRevision);
            EscribirSeccion(escritor, QStringLiteral("R0"), p_colDatos, nullptr, false, version, 1);
            escritor.Linea(QStringLiteral("<RD NUMERO='%1'>").arg(m_colBloquesPDF->Count()));
        }
        if (!booConcatenarFicheros(datos, m_strFicDeclaraciones)) {
            fallo = true;
            return;
        }
        {
            Escritor escritor(datos);
            escritor.Linea(QStringLiteral("</RD>"));
            escritor.Linea(QStringLiteral("<DATOS>"));
            for (qsizetype k = 1; k <= m_colBloquesPDF->Count(); ++k) {
                escritor.Linea(QStringLiteral("<REG NAME='%1'>").arg(k));
                const vb::CollectionPtr bloque = m_colBloquesPDF->collection(k);
                qint32 orden = 0;
                // A null block still gets its REG pair, empty, so that the numbering matches the
                // declarations.
                if (bloque)
                    for (const QVariant& t : *bloque)
                        escritor.Linea(QStringLiteral("<SUBREG ORDEN='%1'>").arg(++orden) + vb::CStr(t) +
                                       QStringLiteral("</SUBREG>"));
                escritor.Linea(QStringLiteral("</REG>"));
            }
            escritor.Linea(QStringLiteral("</DATOS>"), !p_strFichero.isEmpty());
            // On a mismatch the print records are left out and the result is false, but
            // booCrearFicNet below still runs.
            if (m_colFicherosImpresos.size() != p_lngNumDeclaraciones) {
                fallo = true;
                strCodigoError = QStringLiteral("E3");
            }
            if (!m_colFicherosImpresos.isEmpty() && !fallo) {
                escritor.Linea(QStringLiteral("<IMPRESOS>"));
                for (qsizetype k = 0; k < m_colFicherosImpresos.size(); ++k) {
                    // Skipping a blank path does not shift the others: with files at positions 1
                    // and 3 the third is still passed as declaration 3.
                    if (vb::Trim(m_colFicherosImpresos.at(k)).isEmpty()) continue;
                    if (!booAgregarInfoImpresos(escritor, m_colFicherosImpresos.at(k), qint32(k + 1),
                                                p_booGenerarUnRegPorPag, p_strCodigoInicioPagina))
                        fallo = true;
                }
                // Written without a line end, so the MD5 covers the text up to this tag;
                // booCrearFicNet supplies the line end after appending it.
                escritor.Linea(QStringLiteral("</IMPRESOS>"), false);
                BorrarFicherosImpresos();
            }
        }
        // The writer above has been closed by its block, so the mark and the envelope are made
        // from the complete text.
        if (!booCrearFicNet(datos, p_strFichero, p_booComprimir)) fallo = true;
    });
    // Stands outside the trap so that the temporary file goes even when an error cut the work
    // short.
    borrar(datos);
    return !fallo;
}

void clsGestor_XML::BorrarFicherosImpresos() {
    // Paths that are blank or whose file is already gone are passed over. The list is emptied
    // afterwards, which makes a second call, such as the destructor's, harmless.
    for (const QString& f : std::as_const(m_colFicherosImpresos))
        if (QFileInfo::exists(BFG_FIC::strRutaSistema(f))) borrar(f);
    m_colFicherosImpresos.clear();
}

bool clsGestor_XML::booCrearFicNet(const QString& p_strFic, const QString& p_strFicNet, bool p_booComprimir) {
    return ui::trapErrors(QStringLiteral("Crear fichero"), false, [&] {
        bool fallo = false;
        QString marca;
        {
            clsVovMD5 md5;
            // The temporary file requested here is disposed of below on both outcomes, before the
            // envelope is begun.
            md5.booUtilizarTemporal(true);
            if (md5.booCodificarFichero(p_strFic)) {
                marca = md5.strMD5();
            } else {
                ui::msgBox(QStringLiteral("Error al generar el MD5"), ui::Icon::Critical, ui::Buttons::OK,
                           QStringLiteral("Generar fichero"));
                fallo = true;
            }
            md5.DestruirFicheroTemporal();
        }
        if (!fallo) {
            // The envelope gets the filing file's name, which it keeps inside the
            // archive, in a folder of its own: nothing left behind by another run
            // or put there by someone else can be appended to or filed with it.
            QTemporaryDir carpeta(BFG_FIC::strDirectorioTemporal() + QStringLiteral("GXML-XXXXXX"));
            // QTemporaryDir does not throw when it cannot make its folder, so the check turns that
            // into an error the trap reports as false.
            if (!carpeta.isValid()) throw ErrorFichero::desdeErrno(EACCES, carpeta.path());
            const QString sobre = BFG_FIC::strComponerRuta(
                carpeta.path(), BFG_FIC::strExtraerNombreSinExtension(p_strFicNet) + u'_' +
                                    BFG_FIC::strExtraerExtension(p_strFicNet) + QStringLiteral(".tmp"));
            {
                Escritor escritor(sobre);
                escritor.Linea(QStringLiteral("<ENVIO>"));
                // No data map is passed: the elements of RC take their values from the format
                // table, the clock or, for HASH, the mark. The mark covers the data part alone, as
                // it is computed before the envelope exists.
                EscribirSeccion(escritor, QStringLiteral("RC"), nullptr, nullptr, false, marca, 1);
            }
            // An envelope without its data part is never filed or copied.
            if (!booConcatenarFicheros(sobre, p_strFic)) return false;
            {
                Escritor escritor(sobre);
                // The empty line supplies the line end that the data part may lack, so the closing
                // tag starts on a line of its own.
                escritor.Linea(QString());
                escritor.Linea(QStringLiteral("</ENVIO>"));
                if (!escritor.booAbierto()) return false;
            }
            // The working copy of what is filed: one that cannot be written
            // fails the filing as the filing file itself would.
            if (!strVOVNET.isEmpty() && !BFG_FIC::booCopiarFichero(sobre, strVOVNET)) {
                NoEscrito(strVOVNET);
                borrar(sobre);
                return false;
            }
            // The filing file is made in this folder of the run's own and copied
            // in whole: it has its final mode from the moment it has its name.
            if (p_booComprimir) {
                const QString comprimido = BFG_FIC::strComponerRuta(carpeta.path(), QStringLiteral("envio.zip"));
                clsCompresorZip zip;
                zip.AddFile(sobre);
                if (!zip.booComprimir(comprimido)) {
                    ui::msgBox(QStringLiteral("Error al comprimir fichero"), ui::Icon::Information, ui::Buttons::OK,
                               QStringLiteral("Crear Fichero"));
                    fallo = true;
                } else if (!BFG_FIC::booCopiarFichero(comprimido, p_strFicNet)) {
                    fallo = true;
                }
            } else if (!BFG_FIC::booCopiarFichero(sobre, p_strFicNet)) {
                fallo = true;
            }
            borrar(sobre);
        }
        // Reached after a failed copy as well, so that a missing filing file is noted as "E4" and
        // told to the user.
        if (!booComprobarTamano(p_strFicNet)) fallo = true;
        return !fallo;
    });
}

bool clsGestor_XML::booComprobarTamano(const QString& p_strFicNet) {
    const QFileInfo info(BFG_FIC::strRutaSistema(p_strFicNet));
    // A file that is not there was never written: that is told, not its size.
    if (!info.isFile()) {
        NoEscrito(p_strFicNet);
        ui::msgBox(QStringLiteral("No se pudo escribir el fichero '") + p_strFicNet + QStringLiteral("': ") +
                       strMotivoNoEscrito,
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Crear fichero"));
        return false;
    }
    // Measures the file as stored, so a zipped filing is judged by its zipped size. With the
    // default limit 10000 bytes pass, while 10001 are deleted with "E2".
    if (info.size() <= lngMaxTamano) return true;
    strCodigoError = QStringLiteral("E2");
    BFG_FIC::booBorrarFichero(p_strFicNet);
    return false;
}

void clsGestor_XML::NoEscrito(const QString& p_strFichero) {
    strCodigoError = QStringLiteral("E4");
    strFicheroNoEscrito = p_strFichero;
    const QFileInfo info(BFG_FIC::strRutaSistema(p_strFichero));
    const QFileInfo carpeta(info.absolutePath());
    // The order matters: a missing folder would also fail the writable test, so it has to be ruled
    // out first to give the right reason.
    if (info.isDir()) strMotivoNoEscrito = QStringLiteral("es una carpeta");
    else if (!carpeta.isDir()) strMotivoNoEscrito = QStringLiteral("no existe la carpeta '") + info.absolutePath() + u'\'';
    else if (!carpeta.isWritable()) strMotivoNoEscrito = QStringLiteral("no se puede escribir en la carpeta");
    else strMotivoNoEscrito = QStringLiteral("no se creó");
}

// Appends to p_strDestino whatever it already holds. After an error midway the pieces already
// written stay there, so callers must give up the destination on false.
bool clsGestor_XML::booConcatenarFicheros(const QString& p_strDestino, const QString& p_strOrigen) {
    return ui::trapErrors(QStringLiteral("Concatenar Ficheros"), false, [&] {
        QFile origen(BFG_FIC::strRutaSistema(p_strOrigen));
        QFile destino(BFG_FIC::strRutaSistema(p_strDestino));
        if (!origen.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(origen);
        if (!destino.open(QIODevice::WriteOnly | QIODevice::Append)) throw ErrorFichero::desdeFichero(destino);
        // The size is fixed at the start and counted down: 1300 bytes are copied as 512, 512 and
        // 276. An empty source copies nothing and succeeds.
        qint64 resto = origen.size();
        while (resto > 0) {
            const QByteArray pieza = origen.read(qMin(kPieza, resto));
            // Nothing read while bytes are still due means an error or a file that shrank; without
            // the throw the loop would not end.
            if (pieza.isEmpty()) throw ErrorFichero::desdeFichero(origen);
            if (destino.write(pieza) != pieza.size()) throw ErrorFichero::desdeFichero(destino);
            resto -= pieza.size();
        }
        // Buffered bytes may fail only when flushed, so success is returned after this check.
        if (!destino.flush()) throw ErrorFichero::desdeFichero(destino);
        return true;
    });
}
