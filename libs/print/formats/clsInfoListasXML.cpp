/*
 * Gathers blocks of text lines under list names in memory, then puts them into a data file
 * wherever a bookmark line names the list. Each block is one row: a collection of lines, with the
 * sequence and code lines also reachable by key. Registration must therefore come first;
 * generation reads the file, renumbers a list over all its rows when its bookmark is met, and
 * writes the rows in its place. Numbering changes the stored rows themselves, and a list is
 * dropped once it has been met. Lists whose key begins with TFI are regrouped as well as numbered,
 * the others keep their order.
 */
#include "libs/print/formats/clsInfoListasXML.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "libs/print/formats/LineasTexto.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QSaveFile>
#include <cmath>

namespace {

// These two are keys of the temporary groups built for the TFI lists, not tags of the file.
const QString kDatos = QStringLiteral("DATOS");
const QString kAdministradores = QStringLiteral("ADMINISTRADORES");
// This name and the next serve twice, as the key of a line inside its row and as the tag in that
// line's text, so both uses must change together.
const QString kSecuencia = QStringLiteral("SECUENCIA");
const QString kCodigo = QStringLiteral("CODIGO");
// A row of a TFI list whose CODIGO has this value counts as an administrator row; any other is a
// data row.
constexpr qint32 kCodigoAdministrador = 4174;

// A leading decimal number rounded to a whole one, halves to even.
// Anything that is no such number, an overflowing exponent included, is 0.
qint32 numeroRedondeado(const QString& texto) {
    try {
        const double v = vb::Val(texto);
        // The range is checked before the cast, because converting a double that does not fit a
        // qint32 is undefined in C++.
        if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return qint32(std::nearbyint(v));
    } catch (...) {
        return 0;
    }
}

// Removal is case-sensitive, so callers pass text and name already in upper case:
// "<CODIGO>12</CODIGO>" becomes "12".
QString sinEtiquetas(QString texto, const QString& nombre) {
    return texto.remove(QLatin1Char('<') + nombre + QLatin1Char('>')).remove(QStringLiteral("</") + nombre + QLatin1Char('>'));
}

// The rows of a run or group, in order.
std::vector<vb::CollectionPtr> filas(const vb::Collection& c) {
    // The result holds its own pointers, so a caller may clear and refill the collection after
    // taking it, as GenerarDatosListaTFI does.
    std::vector<vb::CollectionPtr> r;
    for (qsizetype i = 1; i <= c.Count(); ++i) r.push_back(c.collection(i));
    return r;
}

}  // namespace

// A bookmark line is this text followed by the list's key, for example the mark and then TFI_3.
const QString clsInfoListasXML::kMarcaLista = QStringLiteral(">>>LIST-BOOKMARK<<<");

// Both collections use the same keys and must gain and lose entries together: one holds the rows,
// the other the names that booListaRegistrada looks up.
clsInfoListasXML::clsInfoListasXML()
    : m_colDatosListas(vb::Collection::create()), m_colNombresListas(vb::Collection::create()) {}

// The key is normalised as on registration, and an error in the lookup counts as not registered.
bool clsInfoListasXML::booListaRegistrada(const QString& p_strkey) const {
    try {
        return m_colNombresListas->Exists(p_strkey.trimmed().toUpper());
    } catch (...) {
        return false;
    }
}

// The first block of a key creates its list and later ones are appended, so call order is row
// order. The name " tfi" with number 3 gives the key TFI_3.
bool clsInfoListasXML::booAgregarDatosLista(const QString& p_strLista, const vb::CollectionPtr& p_colDatos,
                                            const qint32& p_lngND_Comun) {
    return ui::trapErrors(QStringLiteral("booAgregarDatosLista"), false, [&] {
        const QString nombre = p_strLista.trimmed().toUpper();
        const QString clave = nombre + QLatin1Char('_') + QString::number(p_lngND_Comun);
        if (!booListaRegistrada(clave)) {
            m_colDatosListas->Add(vb::toVariant(vb::Collection::create()), clave);
            m_colNombresListas->Add(nombre, clave);
        }
        m_colDatosListas->collection(clave)->Add(vb::toVariant(p_colDatos));
        return true;
    });
}

// ---------------------------------------------------------------------------
// Filling in the lists

QList<QByteArray> clsInfoListasXML::lineasLista(const QString& p_strClave, const QString& p_strBD,
                                                const QString& p_strModelo, bool& p_booFallo) {
    QList<QByteArray> r;
    // A second bookmark with the same key also ends here, since the first one removed the list.
    // The flag then makes the caller discard the whole output.
    if (!booListaRegistrada(p_strClave)) {
        ui::msgBox(QStringLiteral("Proceso de generación del formato de transmisión común.\r\n\r\n"
                                  "No se encontró la información asociada a la lista '") +
                       p_strClave + QStringLiteral("'."),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("booGenerarDatosListas"));
        p_booFallo = true;
        return r;
    }
    // This local pointer keeps the rows alive after the list is removed from the member below.
    const vb::CollectionPtr bloques = m_colDatosListas->collection(p_strClave);
    bool ok = true;
    // The test is on the start of the key, so every list name beginning with TFI takes the grouped
    // numbering.
    if (p_strClave.left(3) == QLatin1String("TFI"))
        GenerarDatosListaTFI(*bloques);
    else
        ok = booRecalcularNumerosSecuencia(*bloques, p_strBD, p_strModelo);
    // The list is spent, also when its numbering failed.
    m_colDatosListas->Remove(p_strClave);
    m_colNombresListas->Remove(p_strClave);
    if (!ok) {
        p_booFallo = true;
        return r;
    }
    // Read only after numbering, which replaces sequence lines and, for TFI lists, the order and
    // set of rows.
    for (const vb::CollectionPtr& b : filas(*bloques))
        for (const QVariant& linea : *b) r.append(LineasTexto::ansi(linea.toString()));
    return r;
}

bool clsInfoListasXML::booGenerarDatosListas(const QString& p_strFicheroRIM_XML, const QString& p_strBD,
                                             const QString& p_strModelo) {
    // With nothing registered the file is not even opened.
    if (m_colNombresListas->Count() == 0) return true;
    return ui::trapErrors(QStringLiteral("booGenerarDatosListas"), false, [&] {
        // All lines are in memory before the output is begun, so the loop never reads from the
        // file it is to replace.
        const QList<QByteArray> origen = LineasTexto::lineasFichero(p_strFicheroRIM_XML);
        // The new file is written beside the data file and renamed over it
        // only when whole, so a failure leaves the data file as it was.
        QSaveFile destino(BFG_FIC::strRutaSistema(p_strFicheroRIM_XML));
        if (!destino.open(QIODevice::WriteOnly)) throw ErrorFichero::desdeFichero(destino);
        const QByteArray marca = LineasTexto::ansi(kMarcaLista);
        bool fallo = false;
        for (const QByteArray& linea : origen) {
            // An ordinary line passes through as it is; only a bookmark swaps this for the list's
            // lines, which may be none.
            QList<QByteArray> salida{linea};
            if (linea.startsWith(marca)) {
                // Trimmed and upper-cased as in booAgregarDatosLista, otherwise the key would not
                // match.
                const QString clave = LineasTexto::texto(linea.mid(marca.size())).trimmed().toUpper();
                salida = lineasLista(clave, p_strBD, p_strModelo, fallo);
            }
            if (fallo) continue;  // nothing more is written; the lists met are still consumed
            for (const QByteArray& l : salida) LineasTexto::escribir(destino, l);
        }
        if (fallo) {
            destino.cancelWriting();
            return false;
        }
        // The rename happens here, and QSaveFile also refuses it if an earlier write failed.
        if (!destino.commit()) throw ErrorFichero::desdeFichero(destino);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Numbering

bool clsInfoListasXML::booEsPartidaTotales(qint32 p_lngCodigo, const QString& p_strBD,
                                           const QString& p_strModelo) const {
    // Declared outside the trapped block so that the database can be closed below whether or not
    // the query succeeded. It is opened anew on each call, which means once per row of a list.
    std::shared_ptr<dao::Database> db;
    const bool existe = ui::trapErrors(QStringLiteral("booExisteRegistro"), false, [&] {
        db = dao::DBEngine().OpenDatabase(p_strBD, false, true);
        // The code and the model travel as bound values, never inside the text.
        auto filas = vb::Collection::create();
        // A table row with model '*' applies to every model.
        if (!BFG_BAS::booConsultaBaseDatos(
                db, filas,
                QStringLiteral("SELECT [NUM_PARTIDA] FROM [MI_TOTALES_LISTADOS] WHERE [NUM_PARTIDA]=? "
                               "AND ([MODELO] = '*' OR [MODELO] = ?)"),
                QVariantList{p_lngCodigo, p_strModelo}))
            return false;
        return filas->Count() > 0;
    });
    // The answer is already known, so an error on closing is ignored.
    try {
        if (db) db->Close();
    } catch (...) {
    }
    return existe;
}

bool clsInfoListasXML::booRecalcularNumerosSecuencia(const vb::Collection& p_colFilas, const QString& p_strBD,
                                                     const QString& p_strModelo) {
    return ui::trapErrors(QStringLiteral("booRecalcularNumerosSecuencia"), false, [&] {
        // Neighbouring rows with the same old number share a new one, and any change starts the
        // next: 1, 1, 2, 1 becomes 1, 1, 2, 3.
        qint32 contador = 0;
        // Differs from 0, the number of a row without a sequence, so such a row in first place
        // still gets 1.
        qint32 anterior = -1;
        for (const vb::CollectionPtr& fila : filas(p_colFilas)) {
            // Must be read before the assignment below overwrites it, as the comparison works on
            // old numbers.
            const qint32 numero = lngSecuenciaFila(*fila);
            const qint32 codigo = lngCodigoFila(*fila);
            // A totals partida keeps its own number and moves no counter.
            if (booEsPartidaTotales(codigo, p_strBD, p_strModelo)) {
                // The previous number is left alone too, so rows numbered 4 on both sides of a
                // totals row still share one new number.
                AsignarSecuenciaFila(*fila, numero, 0);
                continue;
            }
            if (numero != anterior) ++contador;
            AsignarSecuenciaFila(*fila, contador, 0);
            anterior = numero;
        }
        return true;
    });
}

void clsInfoListasXML::GenerarDatosListaTFI(vb::Collection& p_colFilas) {
    ui::trapErrorsVoid(QStringLiteral("GenerarDatosListaTFI"), [&] {
        // Runs of data rows and of administrator rows, in order of appearance.
        std::vector<vb::CollectionPtr> datos, administradores;
        bool anteriorAdministrador = false;
        bool primera = true;
        for (const vb::CollectionPtr& fila : filas(p_colFilas)) {
            const bool administrador = lngNumeroElemento(*fila, kCodigo) == kCodigoAdministrador;
            auto& runs = administrador ? administradores : datos;
            // The first row needs its own test, because a data row matches the initial flag and
            // would find no run to join. Rows D D A D A A give data runs of 2 and 1 and
            // administrator runs of 1 and 2.
            if (primera || administrador != anteriorAdministrador) runs.push_back(vb::Collection::create());
            runs.back()->Add(vb::toVariant(fila));
            anteriorAdministrador = administrador;
            primera = false;
        }
        // The i-th data run with the i-th administrator run; later administrators belong nowhere.
        std::vector<vb::CollectionPtr> grupos;
        for (size_t i = 0; i < datos.size(); ++i) {
            auto g = vb::Collection::create();
            g->Add(vb::toVariant(datos[i]), kDatos);
            // An empty collection stands in for absent administrators, so the lookups by key below
            // find one in every group.
            g->Add(vb::toVariant(i < administradores.size() ? administradores[i] : vb::Collection::create()),
                   kAdministradores);
            grupos.push_back(g);
        }
        // Groups whose data rows hold the same values become one.
        for (size_t i = 0; i + 1 < grupos.size(); ++i) {
            // No step in the loop header: after an erase the next group has moved into position j
            // and must be compared too.
            for (size_t j = i + 1; j < grupos.size();) {
                if (strClaveGrupo(*grupos[i]) != strClaveGrupo(*grupos[j])) {
                    ++j;
                    continue;
                }
                const auto destino = grupos[i]->collection(kAdministradores);
                for (const vb::CollectionPtr& a : filas(*grupos[j]->collection(kAdministradores)))
                    destino->Add(vb::toVariant(a));
                // The data rows of the later group go with it, being equal in value to those kept;
                // its administrators were moved above.
                grupos.erase(grupos.begin() + qsizetype(j));
            }
        }
        // Refilled in place because lineasLista reads its rows from this same collection. The
        // groups still hold the rows.
        p_colFilas.Clear();
        qint32 numero = 0;
        for (const vb::CollectionPtr& g : grupos) {
            ++numero;
            for (const vb::CollectionPtr& d : filas(*g->collection(kDatos))) {
                // All data rows of a group carry the plain group number, and its administrators
                // add a sub-number starting at 1: group 2 with two administrators gives 2, 2.1 and
                // 2.2.
                AsignarSecuenciaFila(*d, numero, 0);
                p_colFilas.Add(vb::toVariant(d));
            }
            qint32 sub = 0;
            for (const vb::CollectionPtr& a : filas(*g->collection(kAdministradores))) {
                AsignarSecuenciaFila(*a, numero, ++sub);
                p_colFilas.Add(vb::toVariant(a));
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Rows

QString clsInfoListasXML::strClaveGrupo(const vb::Collection& p_Grupo) {
    // Values are joined in row order, ignoring case and outer blanks: rows with a and B give
    // "/A/B". A row without VALOR still adds its slash, so the number of rows counts as well.
    QString clave;
    try {
        if (!p_Grupo.Exists(kDatos)) return QString();
        for (const vb::CollectionPtr& fila : filas(*p_Grupo.collection(kDatos)))
            clave += QLatin1Char('/') + strValorElemento(*fila, QStringLiteral("VALOR")).trimmed().toUpper();
    } catch (...) {
        return QString();
    }
    return clave;
}

// Searches the lines by their opening tag instead of by key, and the first match wins. The value
// comes back in upper case; a missing element gives empty text.
QString clsInfoListasXML::strValorElemento(const vb::Collection& p_Fila, const QString& p_strElemento) {
    const QString nombre = p_strElemento.trimmed().toUpper();
    const QString apertura = QLatin1Char('<') + nombre + QLatin1Char('>');
    try {
        for (const QVariant& item : p_Fila) {
            const QString texto = item.toString().trimmed().toUpper();
            if (texto.startsWith(apertura)) return sinEtiquetas(texto, nombre);
        }
    } catch (...) {
    }
    return QString();
}

qint32 clsInfoListasXML::lngNumeroElemento(const vb::Collection& p_Fila, const QString& p_strElemento) {
    return numeroRedondeado(strValorElemento(p_Fila, p_strElemento));
}

// Found by key, unlike strValorElemento; a row without that line counts as 0.
qint32 clsInfoListasXML::lngSecuenciaFila(const vb::Collection& p_Fila) {
    const auto texto = p_Fila.find(kSecuencia);
    return texto ? numeroRedondeado(sinEtiquetas(texto->toString().trimmed().toUpper(), kSecuencia)) : 0;
}

qint32 clsInfoListasXML::lngCodigoFila(const vb::Collection& p_Fila) {
    const auto texto = p_Fila.find(kCodigo);
    return texto ? numeroRedondeado(sinEtiquetas(texto->toString().trimmed().toUpper(), kCodigo)) : 0;
}

// Replaces the whole line, indentation included, and leaves a row without a sequence line
// unchanged. A sub-number of 0 is not written: 3 and 0 give 3, while 3 and 2 give 3.2.
void clsInfoListasXML::AsignarSecuenciaFila(vb::Collection& p_Fila, qint32 p_lngNumero, const qint32& p_lngSubNumero) {
    try {
        if (!p_Fila.Exists(kSecuencia)) return;
        QString linea = QStringLiteral("      <SECUENCIA>") + QString::number(p_lngNumero);
        if (p_lngSubNumero > 0) linea += QLatin1Char('.') + QString::number(p_lngSubNumero);
        p_Fila.Replace(kSecuencia, linea + QStringLiteral("</SECUENCIA>"));
    } catch (...) {
    }
}
