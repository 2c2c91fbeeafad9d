/*
 * Keeps the record formats of a text file and uses them to take records apart and to build them.
 * Formats arrive from an INI file through booCargar or from a file processor through
 * booImportarFormato, and end up in m_colFormatos under their names. A record is matched to a
 * format by its key fields, split into values and, if asked, checked; strGenerarRegistro goes the
 * other way. GenerarDatosCalculados refreshes the numbers that the INI sections depend on, so it
 * has to run after formats or fields change and before a single field is saved.
 */
#include "libs/files/clsFPFichero.h"

#include "common/BFG_FINI.h"
#include "common/PasosConAviso.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kSinFormato = QStringLiteral("El registro no pertenece a ninguno de los formatos posibles");

// A QVariant holding something else gives a null pointer, not an error.
FPFormatoPtr formatoDe(const QVariant& v) { return v.value<FPFormatoPtr>(); }

// The field of the description made from a field of the file processor.
FPCampoPtr campoImportado(const ClsCampo& origen, const QString& formato) {
    auto campo = std::make_shared<clsFPCampo>();
    campo->strNombre = origen.strNombreCampo();
    // A field that defines the type becomes a key here and, below, is marked as not modifiable,
    // since its value is what identifies the format.
    campo->booClave = origen.booDefineTipo();
    campo->booObligatorio = origen.booObligatorio();
    campo->lnglongitud = qint32(origen.lngLongRealCampo());
    campo->lngPosicionInicial = qint32(origen.lngPosicionInicial(0));
    campo->strDescripcionCAS = origen.strCampoDescripcion();
    campo->strDescripcionEUS = QStringLiteral("@");
    campo->booModificable = !origen.booDefineTipo();
    campo->booImportable = origen.booImportable();
    // For a key field this default is the value a record must carry to be recognised. It is stored
    // as it comes, because clsFPFormato::booIdentificarRegistro normalises both sides when
    // comparing.
    campo->strValorDefecto = origen.strCampoCiego();
    campo->strTag.clear();
    campo->lngContador = qint32(origen.lngContador());
    const QString tipo = origen.strTipoCampo();
    // Amounts in hundredths without sign are digits only: they stay numbers.
    if (tipo == QLatin1String("NUM") || tipo == QLatin1String("CENT")) {
        campo->strTipo = QStringLiteral("NUM");
    } else {
        campo->strTipo = QStringLiteral("TXT");
        if (tipo != QLatin1String("TXT"))
            ui::msgBox(QStringLiteral("Campo de tipo no convertible '") + tipo +
                       QStringLiteral("' , se asume TEXTO.\r\n Formato: ") + formato +
                       QStringLiteral("\r\n Campo: ") + campo->strNombre);
    }
    return campo;
}

}  // namespace

// The list is a separate copy, so adding or removing formats does not disturb a loop over it. The
// pointers are shared, so changes to a format do reach the collection.
std::vector<FPFormatoPtr> clsFPFichero::formatos() const {
    std::vector<FPFormatoPtr> lista;
    for (const QVariant& v : *m_colFormatos) lista.push_back(formatoDe(v));
    return lista;
}

FPFormatoPtr clsFPFichero::formato(const QString& p_strFormato) const {
    return formatoDe(m_colFormatos->Item(p_strFormato));
}

// ---------------------------------------------------------------------------
// The INI form

bool clsFPFichero::booCargar(const QString& p_strFichero) {
    PasosConAviso paso(QStringLiteral("Cargar Formato"));
    // The old formats go before anything is read, so a failed load does not bring them back: the
    // collection then holds whatever formats were read well.
    m_colFormatos = vb::Collection::create();
    qint32 numFormatos = 0;
    bool cuenta = false;
    paso([&] { strDescripcionCAS = BFG_FINI::strLeerValorINI(p_strFichero, kGeneral, "DES_CAS", QString()); });
    paso([&] { strDescripcionEUS = BFG_FINI::strLeerValorINI(p_strFichero, kGeneral, "DES_EUS", QString()); });
    paso([&] {
        numFormatos = vb::CLng(QVariant(BFG_FINI::strLeerValorINI(p_strFichero, kGeneral, "NUM_FORMATOS", QString())));
        // Set only once the count has converted, which tells an unreadable count from a valid 0:
        // the first makes the load fail, the second gives a description without formats.
        cuenta = true;
    });
    bool ok = cuenta;
    for (qint32 n = 1; cuenta && n <= numFormatos; ++n) {
        auto f = std::make_shared<clsFPFormato>();
        if (!f->booCargar(p_strFichero, n)) {
            ok = false;
            // The remaining formats are still read, so their errors are shown in the same load.
            // With three formats and a bad second one, the first and third are kept and the answer
            // is false.
            continue;
        }
        if (!paso([&] { m_colFormatos->Add(QVariant::fromValue(f), f->strNombre); })) ok = false;
    }
    if (!ok || paso.fallo()) return false;
    GenerarDatosCalculados();
    // Set last, so that it names a file only after a complete load. A failed load leaves the
    // earlier name, and saving a whole description does not change it.
    m_strFichero = p_strFichero;
    return true;
}

bool clsFPFichero::booGuardar(const QString& p_strFichero) {
    PasosConAviso paso(QStringLiteral("Guardar Formato"));
    paso([&] {
        BFG_FINI::EscribirValorINI(p_strFichero, kGeneral, QStringLiteral("DES_CAS"), strDescripcionCAS);
        BFG_FINI::EscribirValorINI(p_strFichero, kGeneral, QStringLiteral("DES_EUS"), strDescripcionEUS);
        BFG_FINI::EscribirValorINI(p_strFichero, kGeneral, QStringLiteral("NUM_FORMATOS"),
                                   QString::number(m_colFormatos->Count()));
    });
    bool ok = true;
    qint32 numero = 0;
    // Sections are numbered by position in the collection, and a format that fails still uses up
    // its number, so those after it keep their places.
    for (const FPFormatoPtr& f : formatos())
        if (!f->booGuardar(p_strFichero, ++numero)) ok = false;
    return ok && !paso.fallo();
}

bool clsFPFichero::booGuardarCampo(const QString& p_strFormato, const QString& p_strCampo) {
    const QString titulo = QStringLiteral("Guadar Campo: '") + p_strCampo + QStringLiteral("' del Formato '") +
                           p_strFormato + QStringLiteral("'.");
    if (m_strFichero.isEmpty()) {
        ui::msgBox(QStringLiteral("No se puede guardar un campo sin haber cargado antes el fichero."),
                   ui::Icon::Information, ui::Buttons::OK, titulo);
        return false;
    }
    // The section name is built from the format's and the field's numbers. Renumbering first makes
    // them follow the current positions: the third field of the second format goes to
    // "Formato02_Campo03". A field added by hand would otherwise still have number 0.
    GenerarDatosCalculados();
    return ui::trapErrors(titulo, false, [&] {
        const FPFormatoPtr f = formato(p_strFormato);
        const FPCampoPtr campo = f->colCampos()->Item(p_strCampo).value<FPCampoPtr>();
        return campo->booGuardar(m_strFichero, f->strClaveFormatoINI(), campo->lngNumero);
    });
}

// The format and the field are looked up before anything changes, each with its own message. The
// object itself is stored, not a copy of it, so the caller's later changes to it show up in the
// format.
bool clsFPFichero::booModificarCampo(const QString& p_strFormato, const FPCampoPtr& p_objCampo) {
    const QString titulo = QStringLiteral("Modificar Campo");
    FPFormatoPtr f;
    try {
        f = formato(p_strFormato);
    } catch (...) {
        ui::reportCurrentException(titulo);
        ui::msgBox(QStringLiteral("No se pudo hallar el formato '") + p_strFormato + QStringLiteral("'."));
        return false;
    }
    const QString nombre = p_objCampo ? p_objCampo->strNombre : QString();
    const vb::CollectionPtr campos = f->colCampos();
    try {
        // A null field is turned away here; the code below relies on this when it dereferences
        // p_objCampo.
        if (!p_objCampo) throw vb::Error::standard(vb::err::ObjectRequired);
        // Only tests that the name exists: the result is dropped, and a missing name goes to the
        // catch.
        campos->Item(nombre);
    } catch (...) {
        ui::reportCurrentException(titulo);
        ui::msgBox(QStringLiteral("No se pudo encontrar el campo '") + nombre + QStringLiteral("' del formato '") +
                   p_strFormato + QStringLiteral("'."));
        return false;
    }
    PasosConAviso paso(titulo);
    paso([&] {
        // The new object takes the old one's place and key.
        const QString borrar = nombre + QStringLiteral("_BORRAR");
        // A name cannot be held twice, so the new object waits under a temporary key while the old
        // one leaves. Replacing B in A, B, C goes through A, B_BORRAR, B, C; then A, B_BORRAR, C;
        // then A, B, B_BORRAR, C; and ends as A, B, C.
        campos->AddBefore(QVariant::fromValue(p_objCampo), borrar, nombre);
        campos->Remove(nombre);
        campos->AddBefore(QVariant::fromValue(p_objCampo), nombre, borrar);
        campos->Remove(borrar);
    });
    // Needed before saving: it gives the new object its number, which selects the INI section, and
    // puts it in the key index in place of the old one.
    f->GenerarDatosCalculados();
    if (m_strFichero.isEmpty()) return !paso.fallo();
    const bool guardado = f->booGuardarCampo(m_strFichero, *p_objCampo);
    return guardado && !paso.fallo();
}

// Numbers follow the order of the collection from 1, and each format then refreshes its own
// fields, length and key index.
void clsFPFichero::GenerarDatosCalculados() {
    ui::trapErrorsVoid(QStringLiteral("Crear Indice Formatos"), [&] {
        qint32 numero = 0;
        for (const FPFormatoPtr& f : formatos()) {
            f->lngNumero = ++numero;
            f->GenerarDatosCalculados();
        }
    });
}

// ---------------------------------------------------------------------------
// Records

bool clsFPFichero::booFTO_MAC(const QString& p_strRegistro, vb::Collection& p_colValores, QString& p_strFormato,
                              bool p_booValidar, bool p_booRecuperarValoresNoImportables,
                              vb::Collection* p_colErrores) {
    return booRecuperarValoresRegistro(p_strRegistro, p_colValores, p_strFormato, p_booValidar,
                                       p_booRecuperarValoresNoImportables, p_colErrores, true);
}

// p_strFormato works both ways. Empty, it receives the name of the format found; filled, that
// format is used without looking at its key fields. A caller that reuses the variable for the next
// record must empty it to have the format identified again.
bool clsFPFichero::booRecuperarValoresRegistro(const QString& p_strRegistro, vb::Collection& p_colValores,
                                               QString& p_strFormato, bool p_booValidar,
                                               bool p_booRecuperarValoresNoImportables,
                                               vb::Collection* p_colErrores, bool p_booPorContador) {
    vb::Collection propios;
    // Findings go to the caller's collection or, when none is given, to a local one that is
    // dropped at the end.
    vb::Collection& errores = p_colErrores ? *p_colErrores : propios;
    PasosConAviso paso(QStringLiteral("Validar Registro"));
    FPFormatoPtr f;
    if (p_strFormato.isEmpty()) {
        paso([&] {
            for (const FPFormatoPtr& candidato : formatos())
                if (candidato->booIdentificarRegistro(p_strRegistro)) {
                    // The first match wins, so when two formats could accept a record, their order
                    // in the collection decides.
                    f = candidato;
                    p_strFormato = candidato->strNombre;
                    break;
                }
        });
        if (!f) {
            errores.Add(kSinFormato);
            return false;
        }
    } else if (!paso([&] { f = formato(p_strFormato); })) {
        return false;
    }
    // Earlier content of p_colValores is cleared here; the returns above leave it as it was.
    f->ObtenerValores(p_strRegistro, p_colValores, p_booRecuperarValoresNoImportables, !p_booPorContador);
    bool valido = true;
    if (p_booValidar) {
        // The checks read values by field name, whatever keys the caller asked for.
        vb::Collection porNombre;
        if (p_booPorContador) f->ObtenerValores(p_strRegistro, porNombre, p_booRecuperarValoresNoImportables, true);
        // Non-importable fields are left out of the check, and empty mandatory ones are reported.
        valido = f->booValidar(p_booPorContador ? porNombre : p_colValores, errores, false, true);
    }
    return valido && !paso.fallo();
}

// Each field is its own step, so one call shows the errors of several fields, but a single failure
// makes the result empty: a half-filled record is not returned.
QString clsFPFichero::strGenerarRegistro(const QString& p_strFormato, const vb::Collection& p_colValores) const {
    PasosConAviso paso(QStringLiteral("Generar Registro"));
    QString registro;
    FPFormatoPtr f;
    if (!paso([&] { f = formato(vb::Trim(p_strFormato)); })) return QString();
    // Starting from blanks means positions that no field covers come out as spaces. Where fields
    // overlap, the later one in the collection overwrites the earlier.
    registro = QString(f->lnglongitud(), u' ');
    for (const FPCampoPtr& campo : f->campos()) {
        paso([&] {
            const QString valor = campo->strObtenerValorSalida(p_colValores);
            const qint32 inicio = campo->lngPosicionInicial;
            if (inicio < 1 || inicio > registro.size()) throw vb::Error::standard(vb::err::InvalidProcedureCall);
            // The smallest of field length, value length and room left, so the replacement cannot
            // lengthen the record. In a record of 10 characters, a field at position 8 has room
            // for 10 - 8 + 1 = 3.
            const qsizetype n = std::min<qsizetype>({campo->lnglongitud, valor.size(), registro.size() - inicio + 1});
            if (n > 0) registro.replace(inicio - 1, n, valor.left(n));
        });
    }
    return paso.fallo() ? QString() : registro;
}

void clsFPFichero::ObtenerDatosFormato(const QString& p_strFormato, vb::Collection& p_colDatos) const {
    ui::trapErrorsVoid(QStringLiteral("Obtener datos Formato"),
                       [&] { formato(p_strFormato)->ObtenerDatosFormato(p_colDatos); });
}

// ---------------------------------------------------------------------------
// Formats of the file processor

bool clsFPFichero::booImportarFormato(const clsProcesadorFicheros& p_ProcesadorFicheros,
                                      const vb::Collection* p_colFormatos) {
    // Imported formats are added after those already present, in memory only. Skipping one because
    // of its tables shows a message but does not make the answer false; a failed lookup does.
    PasosConAviso paso(QStringLiteral("Importar Formato"));
    const vb::CollectionPtr origen = p_ProcesadorFicheros.colFormatos();
    QVariantList lista;
    if (p_colFormatos) {
        for (const QVariant& v : *p_colFormatos) lista << v;
    } else {
        // Positions go from the highest down to 1, so three formats are added in the order 3, 2,
        // 1.
        for (qsizetype i = origen->Count(); i >= 1; --i) lista << QVariant(qint64(i));
    }
    for (const QVariant& entrada : lista) {
        FormatoPtr fuente;
        if (!paso([&] { fuente = origen->Item(entrada).value<FormatoPtr>(); }) || !fuente) continue;
        if (fuente->booTieneTabla()) {
            ui::msgBox(QStringLiteral("No se puede importar el formato '") + fuente->strNombre() +
                       QStringLiteral("' ya que contiene tablas."));
            continue;
        }
        auto nuevo = std::make_shared<clsFPFormato>();
        nuevo->strNombre = fuente->strNombre();
        for (const ElementoPtr& e : fuente->elementos()) {
            paso([&] {
                // The cast is unchecked and relies on formats with tables having been skipped
                // above. With a step for each element, a field that fails is left out and the rest
                // are still imported.
                const auto campo = campoImportado(*std::static_pointer_cast<ClsCampo>(e), nuevo->strNombre);
                nuevo->colCampos()->Add(QVariant::fromValue(campo), campo->strNombre);
            });
        }
        // Prepares the new format's field numbers, length and key index. The format's own number
        // is set later, by clsFPFichero::GenerarDatosCalculados or on saving.
        nuevo->GenerarDatosCalculados();
        paso([&] { m_colFormatos->Add(QVariant::fromValue(nuevo), nuevo->strNombre); });
    }
    return !paso.fallo();
}
