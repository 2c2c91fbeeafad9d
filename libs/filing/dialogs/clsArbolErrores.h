#pragma once

#include "libs/filing/dialogs/clsGrupoErrores.h"
#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class clsGesMSG;
class clsImpresoraActual;
class F_AVANCE;

// The findings of a filing run, grouped as a tree to be read in its window and
// printed. Every group, at any level, lives in the one collection colErrores
// under its key (trimmed and upper-cased); the shape is carried by each group's
// parent key and child keys. At most lngNumeroMaximoErrores lines are taken;
// booDemasiadosErrores tells the caller that some were refused.
class clsArbolErrores {
public:
    // The window lists printers and prints on `impresora`, the library's current
    // printer; without one the tree keeps a printer of its own.
    explicit clsArbolErrores(std::shared_ptr<clsImpresoraActual> impresora = nullptr);
    ~clsArbolErrores();

    qint32 lngNumErrores() const { return m_numErrores; }
    void lngNumErrores(qint32 v) { m_numErrores = v; }
    qint32 lngNumeroMaximoErrores() const { return m_maximo; }
    void lngNumeroMaximoErrores(qint32 v) { m_maximo = v; }
    vb::CollectionPtr colErrores() const { return m_grupos; }
    void colErrores(const vb::CollectionPtr& v) { m_grupos = v; }
    bool booDemasiadosErrores() const { return m_demasiados; }
    void booDemasiadosErrores(bool v) { m_demasiados = v; }
    void strModelo(const QString& v) { m_modelo = v; }

    void Inicializar();
    void AgregarGrupo(const QString& p_strTexto, const QString& p_strClave, const QString& p_strClavePadre,
                      bool p_booDesplegado, const QString& p_strTipoGrupo);
    void AgregarColeccionErrores(const QString& p_strClaveGrupo, const vb::CollectionPtr& p_colErrores);
    bool booAgregarError(const QString& p_strClaveGrupo, const QString& p_strDescripcion, const QString& p_strCampo,
                         const QString& p_strValor);
    // Removes the empty groups (unless told not to) and shows the tree's window.
    void MostrarVentana(clsGesMSG& p_objGesMensajes, bool p_booEliminarNodosVacios = true);
    // Removes, pass after pass, every group without child groups and lines.
    void EliminarNodosVacios(clsGesMSG& p_objGesMensajes);

    // The default title of the tree's own boxes.
    static QString strTituloLibreria();

private:
    struct Vacio {
        QString clave;
        QString clavePadre;
    };
    bool booPasada(F_AVANCE& avance, const QString& mensaje, bool& fallo);

    std::shared_ptr<clsImpresoraActual> m_impresora;
    qint32 m_numErrores = 0;
    qint32 m_maximo = 500;
    vb::CollectionPtr m_grupos;
    bool m_demasiados = false;
    QString m_modelo;
};
