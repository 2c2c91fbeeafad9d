#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class clsgestorObjetos;
class clsListaErrores;

// The business rules of a form-130 declarant and declaration. Values are read
// from an object instance through the object manager the caller hands in once;
// every breach becomes a finding, under its error code, in the error list given
// to the validation. Both validations run every check and answer true only when
// none recorded anything or failed.
//
// Codes: 1 mandatory property empty, 2 percentage below its default, 3 name
// with too few words or with a character the filing data cannot carry, 4 percentage above 100, 7 NIF not valid, 8 NIF not of a
// natural person, 9 bank account or IBAN rejected, 16 amount beyond the limit
// of its length, 18 no amount other than zero.
class clsGesVal130 {
public:
    // The test identifiers of the NIF validator are accepted only when the
    // build is a test build and the caller's revision is 1 or more.
    explicit clsGesVal130(bool booCompilacionPruebas);
    clsGesVal130();

    // Keeps the caller's object manager and the two object names as given.
    bool booInicializar(const std::shared_ptr<clsgestorObjetos>& p_GesObj, const QString& p_strObjDeclarante,
                        const QString& p_strObjDeclaracion);
    bool booValidarDeclarante(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores,
                              qint16 p_intAppRevision = 0);
    // The declarant's texts against their fields' lengths alone (code 5): what
    // every save of the declarant checks, validated or not, so that a value
    // too long is refused rather than cut.
    bool booLongitudesDeclarante(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores);
    // True when every character is a decimal digit (also for the empty text).
    bool booSoloNumeros(const QString& p_strCadena) const;
    bool booValidarDeclaracion(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores);
    // The first character of the text that the filing data (Windows-1252, one
    // line a record) cannot carry, as it is or as "U+000A" for a control
    // character; "" when there is none.
    static QString strCaracterNoPresentable(const QString& p_strTexto);

private:
    using Lista = clsListaErrores;
    using Datos = vb::CollectionPtr;

    bool booCamposObligatorios(const QString& objeto, const Datos& datos, Lista& lista);
    bool booTopesImportes(const QString& objeto, const Datos& datos, Lista& lista);
    bool booHayImportes(const QString& objeto, const Datos& datos, Lista& lista);
    bool booValidarPorcentajes(const QString& objeto, const Datos& datos, Lista& lista);
    bool booValidarIBAN(const QString& iban) const;

    // The declarant's checks after the mandatory properties.
    bool booComprobarNIF(const Datos& datos, Lista& lista, qint16 revision, bool& extranjero);
    bool booComprobarNombre(const Datos& datos, Lista& lista, bool extranjero);
    bool booComprobarCuenta(const Datos& datos, Lista& lista);
    bool booComprobarCodigoIBAN(const Datos& datos, Lista& lista);
    // One property's limit: false when it recorded code 16.
    // `importe`: the property is known to be an amount; `longitud`, when
    // given, its number of digits as its definition gives it.
    // `lugar`, when not 0, the amount's place in an instance the object
    // manager made (its memory type an amount's).
    bool booTopeImporte(const QString& objeto, const QString& propiedad, const Datos& datos, Lista& lista,
                        bool importe = false, std::optional<qint32> longitud = std::nullopt, qsizetype lugar = 0);
    bool booPorcentaje(const QString& objeto, const QString& propiedad, const Datos& datos, Lista& lista,
                       std::optional<vb::Currency>* guardado = nullptr, qsizetype lugar = 0);
    // Texts longer than their field: what is stored or filed would be cut
    // without a word. Code 5, naming the field and its length.
    bool booLongitudesTextos(const QString& objeto, const Datos& datos, Lista& lista);

    // The properties a walk visits: every one, or only those where its check
    // has something to look at (the others pass it whatever their values).
    enum class Recorrido { Todas, Obligatorias, Importes, Porcentajes, Textos };
    // Runs each property of the object, in definition order, under the title;
    // a property whose body fails (or reports false) marks the walk failed and
    // the next still runs, until `parar` says so. Nothing when the object's
    // properties could not be had (after the box). `filtrado`, when given,
    // tells whether the walk visited only its own properties.
    std::optional<bool> booRecorrer(const QString& titulo, const QString& objeto, const std::function<bool(const QString&)>& cuerpo,
                     const std::function<bool()>& parar = nullptr, Recorrido recorrido = Recorrido::Todas,
                     bool* filtrado = nullptr);
    QStringList propiedades(const QString& objeto, Recorrido recorrido = Recorrido::Todas,
                            bool* filtrado = nullptr) const;
    // The object's properties of each walk, read from its definition once and
    // kept while the definition and its rows stay the same; nullptr when the
    // definition cannot be had that way (the walks then visit every property).
    struct Plan;
    // A text property whose own check reads it (the identifier, the bank data).
    static bool booTextoConControlPropio(const QString& propiedad);
    std::shared_ptr<const Plan> plan(const QString& objeto) const;
    // Where a walk that visits one of the plan's lists (`lista`) in order
    // stands: the index there of the property it is at, or -1 when the walk
    // was not filtered by the plan, the plan cannot be had, or the property is
    // not the list's own at that index. `visto` keeps the walk's plan and
    // `indice` counts its steps.
    qsizetype enPlan(const QString& objeto, bool filtrado, QStringList Plan::*lista,
                     std::shared_ptr<const Plan>& visto, qsizetype& indice, const QString& propiedad) const;
    QString strTexto(const QString& objeto, const QString& propiedad, const Datos& datos) const;
    vb::Currency curImporte(const QString& objeto, const QString& propiedad, const Datos& datos) const;
    // The same two read in place when the instance holds the property at
    // `lugar` (a place from the plan, where the memory type was found to be
    // the reading's own); asked of the object manager otherwise.
    QString strTextoEn(const QString& objeto, const QString& propiedad, const Datos& datos, qsizetype lugar) const;
    // A text of the declarant, read in place while its checks run with its plan.
    QString strTextoDeclarante(const QString& propiedad, const Datos& datos) const;
    vb::Currency curImporteEn(const QString& objeto, const QString& propiedad, const Datos& datos,
                              qsizetype lugar) const;
    bool booEsImporte(const QString& objeto, const QString& propiedad) const;
    clsgestorObjetos& gestor() const;
    static void Registrar(Lista& lista, qint32 codigo, const QString& objeto, const QString& campo,
                          const QString& valor = QString());

    std::shared_ptr<clsgestorObjetos> objGestorObjetos;
    QString strObjDeclarante;
    QString strObjDeclaracion;
    bool m_booCompilacionPruebas;
    mutable std::map<QString, std::shared_ptr<const Plan>> m_planes;
    // The declarant's plan while its checks run (booValidarDeclarante).
    std::shared_ptr<const Plan> m_planDeclarante;
};
