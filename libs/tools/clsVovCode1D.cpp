/*
 * Builds the three barcode records of a declaration and draws each to a bitmap in the temporary
 * folder. The constructor fills a table of formats; a record is then that table's field list
 * walked in order, with constants taken from the table and the rest from values keyed by field
 * name. booGenerarEtiquetas drives the whole path, from working out the values to drawing, and
 * hands back the full set or nothing. The check digit reads its issuer and origin from the same
 * table, so the formats must be loaded first.
 */
#include "libs/tools/clsVovCode1D.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/BFG_STR.h"
#include "common/clsMD5.h"
#include "libs/tools/F_BARCODE.h"
#include "libs/tools/clsConvAnagr.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/win/version.h"

#include <QDateTime>
#include <QFile>

#include <chrono>
#include <cmath>

namespace {

constexpr qint16 kNumerico = 33, kTexto = 31, kDerecha = 10, kIzquierda = 11;

QString justificar(const QString& texto, qint16 tipo, qint16 alineacion, qint32 ancho) {
    return BFG_STR::strJustificar(texto, tipo, alineacion, ancho);
}

void mensaje(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

}  // namespace

// The INI path has to be set before CargarFormatos runs, because AgregarCampo looks in that file
// for each field it adds.
clsVovCode1D::clsVovCode1D()
    : m_generador(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())),
      m_pruebas(win::isTestBuild()) {
    m_strFicheroINI = BFG_FIC::strComponerRuta(BFG_FIC::strDirectorioWindows(), QStringLiteral("VOVCODE1D.INI"));
    CargarFormatos();
}

// ---------------------------------------------------------------- formats

void clsVovCode1D::CargarFormatos() {
    // The order of the AgregarCampo calls is the order of the fields in the barcode, and their
    // lengths add up to the record: 24 characters for F02, 23 for F01 and 55 for F03.
    ui::trapErrorsVoid(QStringLiteral("CargarFormatos"), [&] {
        AgregarFormato("F02", "A", 4100, 600, 6400);
        AgregarCampo("F02", "CABECERA", 5, kDerecha, kNumerico, "90017", true);
        AgregarCampo("F02", "EMISOR", 5, kDerecha, kNumerico, "75024", true);
        AgregarCampo("F02", "COMPLEMENTO", 1, kDerecha, kNumerico, "0", true);
        AgregarCampo("F02", "MODELO", 3, kDerecha, kNumerico, "", false);
        AgregarCampo("F02", "ORIGEN", 1, kDerecha, kNumerico, "3", true);
        AgregarCampo("F02", "JUSTIFICANTE8", 8, kDerecha, kNumerico, "", false);
        AgregarCampo("F02", "DC", 1, kDerecha, kNumerico, "", false);

        AgregarFormato("F01", "B", 4900, 600, 7800);
        AgregarCampo("F01", "CABECERA", 5, kDerecha, kNumerico, "90016", true);
        AgregarCampo("F01", "EMISOR", 5, kDerecha, kNumerico, "75024", true);
        AgregarCampo("F01", "NIF", 9, kIzquierda, kTexto, "", false);
        AgregarCampo("F01", "ANAGRAMA", 4, kIzquierda, kTexto, "", false);

        AgregarFormato("F03", "C", 7700, 800, 14000);
        AgregarCampo("F03", "IDENTIFICADOR", 2, kIzquierda, kNumerico, "90", true);
        AgregarCampo("F03", "FORMATO", 3, kIzquierda, kNumerico, "539", true);
        AgregarCampo("F03", "EMISOR", 5, kIzquierda, kNumerico, "75024", true);
        AgregarCampo("F03", "JUSTIFICANTE13", 13, kDerecha, kNumerico, "", false);
        AgregarCampo("F03", "IMPORTE", 12, kDerecha, kNumerico, "", false);
        AgregarCampo("F03", "MODELO", 3, kDerecha, kNumerico, "", false);
        AgregarCampo("F03", "EJERCICIO2", 2, kDerecha, kNumerico, "", false);
        AgregarCampo("F03", "NIF", 9, kIzquierda, kTexto, "", false);
        AgregarCampo("F03", "PERIODO", 2, kDerecha, kTexto, "", false);
        AgregarCampo("F03", "ANAGRAMA", 4, kIzquierda, kTexto, "", false);
    });
}

// Has to come before the fields of its format: inserting a name already in the table replaces the
// entry and drops the fields added so far.
void clsVovCode1D::AgregarFormato(const QString& nombre, const QString& codigo, qint32 ancho, qint32 alto,
                                  qint32 anchoOcx) {
    Formato f;
    f.NOMBRE = nombre;
    f.CODIGO_BMP = codigo;
    f.ANCHO_BMP = ancho;
    f.ALTO_BMP = alto;
    f.ANCHO_OCX = anchoOcx;
    m_formatos.insert(nombre, f);
}

void clsVovCode1D::AgregarCampo(const QString& formato, const QString& campo, qint32 longitud,
                                qint16 alineacion, qint16 tipo, const QString& defecto, bool constante) {
    Campo c;
    c.NOMBRE = campo;
    c.LONGITUD = longitud;
    c.ALINEACION = alineacion;
    c.TIPO = tipo;
    c.VALOR_CONSTANTE = constante;
    c.VALOR_DEFECTO = defecto;
    // An INI entry with the field's name, in the format's section, replaces the built-in value,
    // constants included. EMISOR=12345 under [F02] changes the F02 record and the check digit,
    // while F01 and F03 keep their own issuer.
    if (BFG_FIC::booExisteFichero(m_strFicheroINI))
        c.VALOR_DEFECTO = BFG_FINI::strLeerValorINI(m_strFicheroINI, formato, campo, defecto);
    m_formatos[formato].CAMPOS.append(c);
}

QString clsVovCode1D::strValorDefecto(const QString& formato, const QString& campo) const {
    for (const Campo& c : m_formatos.value(formato).CAMPOS)
        if (c.NOMBRE == campo) return c.VALOR_DEFECTO;
    return QString();
}

// Joins the fields in table order, each fitted to its length. Constants ignore the supplied
// values, and a variable field ignores its default. An unknown format has no fields and gives an
// empty string, which booGenerarEtiquetas takes as a failure.
QString clsVovCode1D::strGenerarRegistro(const QString& formato, const Valores& valores) const {
    return ui::trapErrors(QStringLiteral("strGenerarRegistro"), QString(), [&] {
        QString registro;
        qint32 longitud = 0;
        for (const Campo& c : m_formatos.value(formato).CAMPOS) {
            QString contenido = c.VALOR_DEFECTO;
            if (!c.VALOR_CONSTANTE) {
                const auto it = valores.constFind(c.NOMBRE);
                if (it == valores.constEnd()) {
                    // A missing value does not stop the record: the user is told and an empty text
                    // is fitted to the field.
                    mensaje(QStringLiteral("No se encuentra el valor del campo '%1'").arg(c.NOMBRE));
                    contenido.clear();
                } else {
                    contenido = *it;
                }
            }
            registro += justificar(contenido, c.TIPO, c.ALINEACION, c.LONGITUD);
            longitud += c.LONGITUD;
        }
        // No separator stands between the fields, so one of the wrong width would shift those
        // after it. A total that differs from the sum of the lengths discards the record.
        if (registro.size() != longitud) {
            mensaje(QStringLiteral("La longitud del registro generado '%1' es incorrecta.").arg(registro));
            return QString();
        }
        return registro;
    });
}

// ---------------------------------------------------------------- receipt number

qint32 clsVovCode1D::lngAleatorio(qint32 low, qint32 high) {
    if (m_aleatorio) return m_aleatorio(low, high);
    std::uniform_int_distribution<qint32> d(low, high);
    return d(m_generador);
}

// Walks back from the end, skipping letters and keeping the digits in their original order:
// "7A1B2C3" with length 3 gives "123", and "A1B2" with length 4 gives "0012".
QString clsVovCode1D::strDigitosFinales(const QString& hex, int longitud) {
    QString digitos;
    for (qsizetype i = hex.size() - 1; i >= 0 && digitos.size() < longitud; --i)
        if (hex.at(i).isDigit()) digitos.prepend(hex.at(i));
    // A digest with too few digits still gives a full-length number.
    return digitos.rightJustified(longitud, QLatin1Char('0'));
}

QString clsVovCode1D::strGenerarClaveMD5(const QString& nif, const QString& fecha, const QString& hora,
                                         int longitud) {
    return ui::trapErrors(QStringLiteral("strGenerarClaveMD5"), QString(), [&] {
        // Eight digits with leading zeros, so 42 goes in as 00000042. Without this part, two
        // requests for the same NIF in the same second would get the same number.
        const QString azar = QStringLiteral("%1").arg(lngAleatorio(0, 99999999), 8, 10, QLatin1Char('0'));
        clsMD5 md5;
        const QString hex = md5.DigestStrToHexStr(nif + fecha + hora + azar).toUpper();
        return strDigitosFinales(hex, longitud);
    });
}

// The test override: only a test build reads it, and only from the user's own
// Windows folder, so no file can set the receipt numbers of real declarations.
QString clsVovCode1D::strJustificanteForzado() const {
    if (!m_pruebas) return QString();
    const QString ini = BFG_FIC::strComponerRuta(BFG_FIC::strDirectorioWindows(), QStringLiteral("VOVBARCODE.INI"));
    if (!BFG_FIC::booExisteFichero(ini)) return QString();
    if (BFG_FINI::strLeerValorINI(ini, "TEST", "ENABLED", "N").trimmed().toUpper() != QLatin1String("Y"))
        return QString();
    // A missing VALUE reads as "N", which is not 8 characters long and so means no override, like
    // any other value of the wrong length.
    const QString valor = BFG_FINI::strLeerValorINI(ini, "TEST", "VALUE", "N").trimmed().toUpper();
    return valor.size() == 8 ? valor : QString();
}

// The check digit is the remainder of base plus issuer divided by 7, with 7 written in place of 0.
// For model 130, origin 3 and number 12345678 the base is 130312345678; adding issuer 75024 gives
// 130312420702, the remainder is 2 and the result is 1303123456782. Both constants come from F02,
// whose record ends in these same digits.
QString clsVovCode1D::strJustificante13(const QString& modelo3, const QString& justificante8, QString& dc) const {
    const QString base = modelo3 + strValorDefecto("F02", "ORIGEN") + justificante8;
    const double suma = vb::Val(base) + vb::Val(strValorDefecto("F02", "EMISOR"));
    // The remainder is worked out in double because a 12-digit sum does not fit in 32 bits; a
    // double holds whole numbers of that size exactly.
    const double resto = suma - 7.0 * std::floor(suma / 7.0);
    const int r = int(resto);
    dc = r == 0 ? QStringLiteral("7") : QString::number(r);
    return base + dc;
}

// With pf false, or when no code can be made from the name, an empty text is still fitted to the 4
// positions of ANAGRAMA.
QString clsVovCode1D::strAnagrama(bool pf, const QString& nombre) const {
    QString codigo;
    if (pf) {
        const clsConvAnagr conv;
        if (!conv.booGenerarAnagrama(nombre, codigo)) codigo.clear();
    }
    return justificar(codigo, kTexto, kIzquierda, 4);
}

QString clsVovCode1D::strImporte(vb::Currency importe) {
    // A negative amount gives an empty text, which strGenerarRegistro then fits to the 12
    // positions of IMPORTE. An amount of 150.25 has a raw value of 1502500 and gives "15025".
    if (importe.raw() < 0) return QString();
    return QString::number(importe.raw() / 100);  // whole cents; fractions of a cent dropped
}

// ---------------------------------------------------------------- bitmaps

QString clsVovCode1D::strCarpetaTemporal() {
    try {
        return BFG_FIC::strDirectorioTemporal();
    } catch (...) {
        return QString();
    }
}

bool clsVovCode1D::booDibujar(const QString& registro, const QString& archivo, qint32 anchoOcx) {
    F_BARCODE form;
    const bool ok = form.booObtenerCodigoBarras(registro, archivo, anchoOcx);
    if (!ok) QFile::remove(archivo);
    form.Cerrar();
    return ok;
}

bool clsVovCode1D::booObtenerBMP(const QString& formato, const QString& justificante8, const QString& registro,
                                 QString& archivo) {
    return ui::trapErrors(QStringLiteral("booObtenerBMP"), false, [&] {
        const Formato& f = m_formatos[formato];
        const QString nombre = strCarpetaTemporal() + QStringLiteral("VOVBMPRBC_%1_%2_%3_%4.BMP")
                                                          .arg(f.CODIGO_BMP)
                                                          .arg(f.ANCHO_BMP)
                                                          .arg(f.ALTO_BMP)
                                                          .arg(justificante8);
        // A bitmap left under this name goes first, so that it is not taken for the new one.
        // archivo is set only after a successful drawing.
        QFile::remove(nombre);
        if (!booDibujar(registro, nombre, f.ANCHO_OCX)) return false;
        archivo = nombre;
        return true;
    });
}

// Draws a record supplied by the caller, without the format table. There is no receipt number for
// the file name, so it ends in the date and time. On failure p_strArchivo keeps its earlier value.
bool clsVovCode1D::booObtenerBMP_EAN128(const QString& p_strRegistro, QString& p_strArchivo,
                                        qint32 p_lngAnchoImpresion, qint32 p_lngAltoImpresion,
                                        qint32 p_lngAnchoOCX) {
    return ui::trapErrors(QStringLiteral("booObtenerBMP_EAN128"), false, [&] {
        const QString nombre = strCarpetaTemporal() + QStringLiteral("VOVBMPRBC_D_%1_%2_%3.BMP")
                                                          .arg(p_lngAnchoImpresion)
                                                          .arg(p_lngAltoImpresion)
                                                          .arg(QDateTime::currentDateTime().toString("yyyyMMddHHmmss"));
        QFile::remove(nombre);
        if (!booDibujar(p_strRegistro, nombre, p_lngAnchoOCX)) return false;
        p_strArchivo = nombre;
        return true;
    });
}

bool clsVovCode1D::booGenerarEtiquetas(const QString& p_strModelo, const QString& p_strNif, bool p_booPF,
                                       const QString& p_strNombre, qint32 p_lngEjDevengo,
                                       const QString& p_strPeriodo, vb::Currency p_curResultado,
                                       QString& p_strIdentificativo_REG, QString& p_strIdentificativo_BMP,
                                       QString& p_strJustificante_REG, QString& p_strJustificante_BMP,
                                       QString& p_strDatosContables_REG, QString& p_strDatosContables_BMP) {
    p_strIdentificativo_REG.clear();
    p_strIdentificativo_BMP.clear();
    p_strJustificante_REG.clear();
    p_strJustificante_BMP.clear();
    p_strDatosContables_REG.clear();
    p_strDatosContables_BMP.clear();
    // Kept outside the trapped block so that the bitmaps already drawn are still known when a
    // later step fails.
    QString bmp[3];
    const bool ok = ui::trapErrors(QStringLiteral("booGenerarEtiquetas"), false, [&] {
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString hora = ahora.toString(QStringLiteral("HHmmss"));
        const QString fecha = ahora.toString(QStringLiteral("yyyyMMdd"));
        Valores v;
        // Fitted to 3 positions here because strJustificante13 joins it as it stands and needs 3 +
        // 1 + 8 characters before the check digit.
        v["MODELO"] = justificar(QString::number(qint64(vb::Val(p_strModelo))), kNumerico, kDerecha, 3);
        v["ANAGRAMA"] = strAnagrama(p_booPF, p_strNombre);
        QString justificante8 = strGenerarClaveMD5(p_strNif, fecha, hora, 8);
        // The override has to come before the check digit is worked out and the bitmaps are named,
        // since both use this number.
        const QString forzado = strJustificanteForzado();
        if (!forzado.isEmpty()) justificante8 = forzado;
        v["JUSTIFICANTE8"] = justificante8;
        QString dc;
        v["JUSTIFICANTE13"] = strJustificante13(v["MODELO"], justificante8, dc);
        // dc is filled by the call above, so this line has to follow it.
        v["DC"] = dc;
        v["EJERCICIO2"] = QString::number(p_lngEjDevengo).right(2);
        v["IMPORTE"] = strImporte(p_curResultado);
        v["PERIODO"] = p_strPeriodo;
        v["NIF"] = p_strNif;

        const QString registros[3] = {strGenerarRegistro("F01", v), strGenerarRegistro("F02", v),
                                      strGenerarRegistro("F03", v)};
        const QString formatos[3] = {"F01", "F02", "F03"};
        for (int i = 0; i < 3; ++i)
            if (registros[i].isEmpty() || !booObtenerBMP(formatos[i], justificante8, registros[i], bmp[i]))
                return false;
        p_strIdentificativo_REG = registros[0];
        p_strIdentificativo_BMP = bmp[0];
        // The caller gets the 13-digit number, not the 24-character F02 record, which goes only
        // into the bitmap.
        p_strJustificante_REG = v["JUSTIFICANTE13"];
        p_strJustificante_BMP = bmp[1];
        p_strDatosContables_REG = registros[2];
        p_strDatosContables_BMP = bmp[2];
        return true;
    });
    // If F03 cannot be drawn, bmp still holds the F01 and F02 files: they are deleted here, and
    // all six outputs go back empty.
    if (!ok) {
        for (const QString& f : bmp)
            if (!f.isEmpty()) BFG_FIC::booBorrarFichero(f);
        p_strIdentificativo_REG.clear();
        p_strIdentificativo_BMP.clear();
        p_strJustificante_REG.clear();
        p_strJustificante_BMP.clear();
        p_strDatosContables_REG.clear();
        p_strDatosContables_BMP.clear();
    }
    return ok;
}
