// Instances: creation with typed defaults, typed writes and reads, the empty
// and mandatory checks and the counter key.
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/ReglasLectura.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {


// vb::VarType for the types instances hold, told by the type id alone: none
// of these is ever registered as an object type, so the general answer,
// which looks the type up among the object types first, is the same.
int tipoVB(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong: return vb::vbLong;
    case QMetaType::Bool: return vb::vbBoolean;
    case QMetaType::QString:
    case QMetaType::QChar: return vb::vbString;
    default: break;
    }
    if (valor.metaType() == QMetaType::fromType<vb::Currency>()) return vb::vbCurrency;
    return vb::VarType(valor);
}

// Whether a value's VB type is the memory type; types other than the four
// are not checked.
bool tipoCoincide(const QString& tipoMemoria, int tipo) {
    if (ReglasLectura::esCodigo(tipoMemoria, "LNG")) return tipo == vb::vbLong;
    if (ReglasLectura::esCodigo(tipoMemoria, "CUR")) return tipo == vb::vbCurrency;
    if (ReglasLectura::esCodigo(tipoMemoria, "BOO")) return tipo == vb::vbBoolean;
    if (ReglasLectura::esCodigo(tipoMemoria, "STR")) return tipo == vb::vbString;
    return true;
}

void avisarTipo(const char* verbo, const QString& propiedad, const QString& objeto, const QString& tipo,
                const char* titulo) {
    ui::msgBox(QString::fromUtf8(verbo) + propiedad + QStringLiteral("' ") + QStringLiteral("del objeto '") + objeto + QStringLiteral("' ") +
                   QStringLiteral("una variable que no es del tipo '") + tipo + QLatin1Char('\''),
               ui::Icon::Information, ui::Buttons::OK, QString::fromUtf8(titulo));
}

const vb::CollectionPtr& requerida(const vb::CollectionPtr& instancia) {
    if (!instancia) throw vb::Error::standard(91);
    return instancia;
}

}  // namespace

bool clsgestorObjetos::booCrearObjeto(const QString& p_strObjeto, const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Crear Objeto"), false, [&] {
        const DefinicionObjetoPtr def = definicion(p_strObjeto);
        return def->booCrearObjeto(requerida(p_Objeto));
    });
}

bool clsgestorObjetos::AsignarValor(const QString& p_strObjeto, const QString& p_strPropiedad,
                                    const QVariant& p_valor, const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Asignar Valor"), false, [&] {
        vb::Collection& instancia = *requerida(p_Objeto);
        const DefinicionObjetoPtr& def = definicion(p_strObjeto);
        // An instance made from the definition holds the property at its
        // kept place; any other is asked by name. An assignment never adds a
        // property.
        qsizetype posicion = 0;
        const QString* guardado = def->tipoMemoriaGuardado(p_strPropiedad, posicion);
        QString leido;
        if (!guardado || !instancia.HasKeyAt(posicion, p_strPropiedad)) {
            posicion = instancia.IndexOf(p_strPropiedad);
            if (posicion == 0) instancia.Item(p_strPropiedad);  // raises the missing key's error
            qsizetype enDefinicion = 0;  // kept with the type for the next assignment
            leido = def->strTipoMemoria(p_strPropiedad, enDefinicion);
            guardado = &leido;
        }
        if (!tipoCoincide(*guardado, tipoVB(p_valor))) {
            const QString tipo = *guardado;  // the box may run events that read other properties
            avisarTipo("Intenta asignar a la propiedad '", p_strPropiedad, p_strObjeto, tipo, "Asignar Valor");
            return false;
        }
        p_Objeto->Replace(posicion, p_valor);
        return true;
    });
}

const QVariant* clsgestorObjetos::valorParaLeer(const QString& p_strObjeto, const QString& p_strPropiedad,
                                                int p_intTipoVariable, const vb::CollectionPtr& p_Objeto) const {
    const clsDefinicionObjeto& def = *definicion(p_strObjeto);
    // The kept type is read in place; one not kept yet is read (and kept).
    qsizetype posicion = 0;
    const QString* guardado = def.tipoMemoriaGuardado(p_strPropiedad, posicion);
    QString leido;
    if (!guardado) {
        leido = def.strTipoMemoria(p_strPropiedad, posicion);
        guardado = &leido;
    }
    if (!tipoCoincide(*guardado, p_intTipoVariable)) {
        const QString tipo = *guardado;  // the box may run events that read other properties
        avisarTipo("Intenta recuperar la propiedad '", p_strPropiedad, p_strObjeto, tipo, "Recuperar Valor");
        return nullptr;
    }
    // An instance made from the definition holds the property at its place
    // among the rows; any other is asked by name.
    const vb::Collection& instancia = *requerida(p_Objeto);
    return instancia.HasKeyAt(posicion, p_strPropiedad) ? &instancia.Item(posicion) : &instancia.Item(p_strPropiedad);
}

bool clsgestorObjetos::RecuperarValor(const QString& p_strObjeto, const QString& p_strPropiedad, QVariant& p_valor,
                                      const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Recuperar Valor"), false, [&] {
        const QVariant* valor = valorParaLeer(p_strObjeto, p_strPropiedad, tipoVB(p_valor), p_Objeto);
        if (valor) p_valor = *valor;
        return valor != nullptr;
    });
}

bool clsgestorObjetos::RecuperarImporte(const QString& p_strObjeto, const QString& p_strPropiedad,
                                        vb::Currency& p_curImporte, const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Recuperar Valor"), false, [&] {
        const QVariant* valor = valorParaLeer(p_strObjeto, p_strPropiedad, vb::vbCurrency, p_Objeto);
        if (valor) p_curImporte = valor->value<vb::Currency>();
        return valor != nullptr;
    });
}

bool clsgestorObjetos::booVacio(const QString& p_strObjeto, const QString& p_strPropiedad,
                                const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Comprobar campo vacío"), false, [&] {
        const QString tipo = strTipoMemoria(p_strObjeto, p_strPropiedad);
        QVariant valor;
        if (tipo == QLatin1String("CUR")) valor = QVariant::fromValue(vb::Currency());
        else if (tipo == QLatin1String("LNG")) valor = qint32(0);
        else if (tipo == QLatin1String("STR")) valor = QString();
        else if (tipo == QLatin1String("BOO")) return false;
        else {
            ui::msgBox(QStringLiteral("La propiedad '") + p_strPropiedad + QStringLiteral("' del objeto '") + p_strObjeto +
                           QStringLiteral("' tiene un tipo desconocido '") + tipo + QLatin1Char('\''),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Gestor de Objetos"));
            return false;
        }
        // A value that cannot be read keeps the starting value: it counts as empty.
        RecuperarValor(p_strObjeto, p_strPropiedad, valor, p_Objeto);
        if (tipo == QLatin1String("CUR")) return valor.value<vb::Currency>() == vb::Currency();
        if (tipo == QLatin1String("LNG")) return valor.toInt() == 0;
        return valor.toString().trimmed().isEmpty();
    });
}

bool clsgestorObjetos::booErrorDatoObligatorio(const QString& p_strObjeto, const QString& p_strPropiedad,
                                               const vb::CollectionPtr& p_Objeto) {
    return ui::trapErrors(QStringLiteral("Comprobar campo vacío"), false, [&] {
        if (!definicion(p_strObjeto)->booObligatorio(p_strPropiedad)) return false;
        return booVacio(p_strObjeto, p_strPropiedad, p_Objeto);
    });
}

bool clsgestorObjetos::booContador(const QString& p_strObjeto, const QString& p_strPropiedad,
                                   const vb::CollectionPtr&, QString& p_strKey) {
    return ui::trapErrors(QStringLiteral("Campo con contador"), false, [&] {
        const qint32 contador = lngContador(p_strObjeto, p_strPropiedad);
        if (contador == 0) return false;
        p_strKey = QStringLiteral("K_") + QString::number(contador);
        return true;
    });
}
