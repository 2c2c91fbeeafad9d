/*
 * Loads a page from its query row and answers lookups on its marks, lists and fields.
 * booAsignarPropiedades copies the properties first, then sets the marks and then loads the lists,
 * because both later steps use strCodigo. Fields wait until colCampos is called, as their query
 * needs the processor's tables and database. Marks and lists are looked up by trimmed, upper-case
 * names. Failures are turned into false, null or empty results, in many cases with a message box.
 */
#include "libs/print/core/clsPaginaImpresion.h"

#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/TablaSQL.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsDocumentoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "common/BFG_STR.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// Trimming and upper-casing here lets the comparisons with "S", "H" or "X" ignore how the row was
// typed.
QString codigo(const vb::CollectionPtr& fila, const char* columna) {
    return fila->Item(columna).toString().trimmed().toUpper();
}

}  // namespace

// m_campos starts as an empty collection, not null, so colCampos returns it without a query until
// booAsignarPropiedades sets it to null.
clsPaginaImpresion::clsPaginaImpresion()
    : m_marcas(vb::Collection::create()), m_listas(vb::Collection::create()), m_campos(vb::Collection::create()) {}

// Gives 2 for "H" and 1 for anything else, an empty orientation included.
qint32 clsPaginaImpresion::lngOrientacion() const {
    return strOrientacion.trimmed().toUpper() == QLatin1String("H") ? 2 : 1;
}

bool clsPaginaImpresion::booEsAnexo() const { return strAnexo.trimmed().toUpper() == QLatin1String("A"); }

// The "K_" prefix must match the one booCargarListas uses when it adds a list. A miss shows a box
// naming the page and returns null, so callers have to test the result.
std::shared_ptr<clsListaImpresion> clsPaginaImpresion::objListaImpresion(const QString& p_strCodigo) const {
    const auto lista = ui::trapErrors(QStringLiteral("objListaImpresion"), ListaImpresionPtr(), [&] {
        return m_listas->Item(QStringLiteral("K_") + p_strCodigo.trimmed().toUpper()).value<ListaImpresionPtr>();
    });
    if (!lista)
        ui::msgBox(QStringLiteral("No se encuentra la lista de impresión '") + p_strCodigo +
                       QStringLiteral("' en la página '") + strCodigo + QStringLiteral("'."),
                   ui::Icon::Information);
    return lista;
}

// Both strMarca overloads look up marks here. The setter relies on getting the stored entry
// itself, so that replacing "VALOR" changes the page's mark.
vb::CollectionPtr clsPaginaImpresion::entradaMarca(const QString& nombre) const {
    const QString clave = nombre.trimmed().toUpper();
    if (m_marcas) {
        if (const auto item = m_marcas->find(clave)) return vb::toCollection(*item);
    }
    ui::msgBox(QStringLiteral("No se encuentra la marca '") + clave + QStringLiteral("' en la página '") + strCodigo +
               QStringLiteral("'."));
    return nullptr;
}

QString clsPaginaImpresion::strMarca(const QString& p_strNombre) const {
    const auto entrada = entradaMarca(p_strNombre);
    return entrada ? entrada->Item("VALOR").toString() : QString();
}

// Only replaces the value of a mark that is already present; an unknown name gets the box from
// entradaMarca and nothing is added.
void clsPaginaImpresion::strMarca(const QString& p_strNombre, const QString& valor) {
    if (const auto entrada = entradaMarca(p_strNombre)) entrada->Replace(QStringLiteral("VALOR"), valor);
}

QString clsPaginaImpresion::strPropiedadesGrid() const {
    return QStringList{strCodigo, strDescripcion, strFichero, booVital ? "S" : "N", strTag}.join(u'\t');
}

// p_lngNum counts from 1, and a number out of range gives an empty string. The call may run the
// fields query, since it goes through colCampos.
QString clsPaginaImpresion::strPropiedadesCampos(ClsProcesadorImpresion& p_objPi, qint32 p_lngNum) {
    try {
        const auto campos = colCampos(p_objPi);
        if (!campos || p_lngNum < 1 || p_lngNum > campos->Count()) return QString();
        return campos->Item(p_lngNum).value<CampoImpresionPtr>()->strPropiedadesGrid();
    } catch (...) {
        return QString();
    }
}

bool clsPaginaImpresion::booAsignarPropiedades(const BFG_BAS::DatabasePtr& db, const clsDocumentoImpresion& documento,
                                               const vb::CollectionPtr& fila, const QString& tablaListas,
                                               const QString& tablaCampos, const QString& tablaPartidas) {
    const bool cargada = ui::trapErrors(QStringLiteral("Asignar Propiedades"), false, [&] {
        // Both collections are renewed before the row is read, so a load that fails midway does
        // not keep marks or lists of an earlier one.
        m_marcas = vb::Collection::create();
        m_listas = vb::Collection::create();
        booInicioDeclaracion = codigo(fila, "INICIO_DECLARACION") == QLatin1String("S");
        strDocumento = documento.strCodigo();
        strCodigo = codigo(fila, "ID_PAGINA");
        strDescripcion = fila->Item("DESCRIPCION").toString().trimmed();
        strFichero = codigo(fila, "FICHERO");
        strTag = codigo(fila, "TAG");
        strNumHoja = codigo(fila, "NUM_HOJA");
        strAnexo = codigo(fila, "ANEXO");
        strEspecial = codigo(fila, "ESPECIAL");
        strIdPagFtoComun = codigo(fila, "ID_PAG_FTO_COMUN");
        if (strIdPagFtoComun.isEmpty()) {
            // The caller's row carries the sheet number too.
            strIdPagFtoComun = strNumHoja;
            // The old entry is removed first because the key is already in use in the row, and a
            // keyed collection does not take the same key twice.
            fila->Remove(QStringLiteral("ID_PAG_FTO_COMUN"));
            fila->Add(strIdPagFtoComun, QStringLiteral("ID_PAG_FTO_COMUN"));
        }
        // Both "S" and "X" make the page vital; other values do not.
        const QString vital = codigo(fila, "VITAL");
        booVital = vital == QLatin1String("S") || vital == QLatin1String("X");
        strOrientacion = codigo(fila, "ORIENTACION") == QLatin1String("H") ? "H" : "V";
        // Marks come first, and if they fail the lists are not loaded at all.
        return booAsignarMarcas(fila->Item("MARCAS").toString(), documento) &&
               booCargarListas(db, documento, tablaListas, tablaCampos, tablaPartidas);
    });
    // Dropped whether or not the load worked, so the next colCampos reads the fields for the
    // current strCodigo instead of returning those of an earlier load.
    m_campos = nullptr;
    return cargada;
}

bool clsPaginaImpresion::booAgregarMarca(const QString& nombre, const QString& valor) {
    try {
        auto entrada = vb::Collection::create();
        entrada->Add(nombre.trimmed().toUpper(), QStringLiteral("MARCA"));
        entrada->Add(valor.trimmed().toUpper(), QStringLiteral("VALOR"));
        m_marcas->Add(entrada, nombre.trimmed().toUpper());
        return true;
    } catch (...) {
        return false;
    }
}

// Every registered mark is first added with an empty value, because the setter can only replace
// existing entries. The text then overrides some of them: "a=1,b=2" becomes "A=1,B=2" and sets A
// to "1" and B to "2". A blank text is valid and leaves the marks empty.
bool clsPaginaImpresion::booAsignarMarcas(const QString& marcas, const clsDocumentoImpresion& documento) {
    return ui::trapErrors(QStringLiteral("booAsignarMarcas"), false, [&] {
        const QString contexto = QStringLiteral("Documento: '") + documento.strCodigo() + QStringLiteral("'.\r\n") +
                                 QStringLiteral("Página: '") + strCodigo + QStringLiteral("'.\r\n");
        m_marcas = vb::Collection::create();
        if (const auto registradas = documento.colMarcasRegistradas())
            for (const QVariant& nombre : *registradas) booAgregarMarca(nombre.toString(), QString());
        const QString texto = marcas.trimmed().toUpper();
        if (texto.isEmpty()) return true;
        auto pares = vb::Collection::create();
        BFG_STR::DescomponerCadena(texto, QStringLiteral(","), pares, 0, true, false);
        for (const QVariant& item : *pares) {
            const QString par = item.toString();
            auto partes = vb::Collection::create();
            BFG_STR::DescomponerCadena(par, QStringLiteral("="), partes, 2, true, false);
            // A pair with too many parts ends the load with false; values set by earlier pairs
            // remain.
            if (partes->Count() > 2) {
                ui::msgBox(contexto + QStringLiteral("Error de sintaxis en la marca: '") + par + QStringLiteral("'."));
                return false;
            }
            const QString nombre = partes->Item(1).toString();
            // Checked before the setter, which would only show a box and let the load continue.
            if (!documento.booMarcaRegistrada(nombre)) {
                ui::msgBox(contexto + QStringLiteral("Marca no registrada: ") + par + QStringLiteral("'."));
                return false;
            }
            // When a name is repeated in the text, the last value stays.
            strMarca(nombre, partes->Item(2).toString());
        }
        return true;
    });
}

bool clsPaginaImpresion::booCargarListas(const BFG_BAS::DatabasePtr& db, const clsDocumentoImpresion& documento,
                                         const QString& tablaListas, const QString& tablaCampos,
                                         const QString& tablaPartidas) {
    return ui::trapErrors(QStringLiteral("booCargarListas"), false, [&] {
        m_listas = vb::Collection::create();
        const QString t = TablaSQL::strEntreCorchetes(tablaListas);
        // Takes the lists of this page plus those that name it as ID_PAGINA_ADICIONAL with a null
        // or zero CONTADOR. UNION drops equal rows, so a list that meets both conditions comes
        // back once and is not added twice under one key.
        const QString sql = "SELECT * FROM " + t + " WHERE ID_DOCUMENTO=? AND ID_PAGINA=? UNION SELECT * FROM " + t +
                            " WHERE ID_DOCUMENTO=? AND ID_PAGINA_ADICIONAL=? AND (CONTADOR IS NULL OR CONTADOR=0)";
        const QString doc = documento.strCodigo();
        const auto filas = BFG_BAS::colConsultaDAO(db, sql, {doc, strCodigo, doc, strCodigo});
        // Null means that the query failed. A result without rows is accepted and leaves the page
        // without lists.
        if (!filas) {
            ui::msgBox(QStringLiteral("Error al cargar la información de impresión de listas de la tabla '") +
                           tablaListas + QStringLiteral("'."),
                       ui::Icon::Information);
            return false;
        }
        for (const QVariant& item : *filas) {
            auto lista = std::make_shared<clsListaImpresion>();
            // One list that cannot be loaded fails the whole page, though the lists added before
            // it stay in m_listas.
            if (!lista->booCargar(*this, vb::toCollection(item), db, tablaCampos, tablaPartidas)) return false;
            m_listas->Add(QVariant::fromValue(lista), QStringLiteral("K_") + lista->strID_Lista);
        }
        return true;
    });
}

vb::CollectionPtr clsPaginaImpresion::colCampos(ClsProcesadorImpresion& p_objPi) {
    if (m_campos) return m_campos;
    return ui::trapErrors(QStringLiteral("colCampos"), vb::CollectionPtr(), [&]() -> vb::CollectionPtr {
        const QString f = TablaSQL::strEntreCorchetes(p_objPi.strTablaImpresosCampos());
        const QString p = TablaSQL::strEntreCorchetes(p_objPi.strTablaPartidasMaestro());
        // The join leaves out fields whose CONTADORPARTIDA has no row in the second table. Sorting
        // by PY and then PX fixes both the print order and the numbering used by
        // strPropiedadesCampos.
        const QString sql = "SELECT F.PX,F.PY,F.CONTADORPARTIDA,F.NUM,F.TIPO,F.ALINEACION,F.VITAL,F.TABLA,F.TAG,"
                            "F.LST_ID,F.LST_VITAL,F.LST_TIPO,F.LST_FTO_COMUN,P.PARTIDA AS PARTIDA_NUMERO,"
                            "P.TIPO AS PARTIDA_TIPO FROM " + f + " AS F," + p +
                            " AS P WHERE F.ID_PAGINA=? AND F.CONTADORPARTIDA=P.CONTADOR ORDER BY F.PY,F.PX";
        const auto filas = BFG_BAS::colConsultaDAO(p_objPi.dtbDefiniciones(), sql, {strCodigo});
        if (!filas) return nullptr;
        // Filled apart and stored in m_campos only once complete, so a field that fails midway
        // cannot leave a partial collection cached.
        auto campos = vb::Collection::create();
        for (const QVariant& item : *filas) {
            auto campo = std::make_shared<clsCampoImpresion>();
            if (!campo->booAsignarPropiedades(vb::toCollection(item), false, strCodigo)) return nullptr;
            if (!campo->booListaNueva()) campos->Add(QVariant::fromValue(campo));
        }
        m_campos = campos;
        return m_campos;
    });
}
