/*
 * Declares two structs nested in the processor: one is held through a shared pointer, so a change
 * made through one processor is seen by the others that hold it, and the other gathers the values
 * a copy hands to booIniciarObjeto.
 */
#pragma once

// What a processor's copies share with their master, and the arguments of a
// start; private to the processor's sources.
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/F_IMAGENES.h"
#include "libs/print/core/IFicFC_XML.h"
#include "libs/print/core/IVentanaPreview.h"

#include <QString>
#include <functional>
#include <memory>

struct ClsProcesadorImpresion::Comun {
    std::shared_ptr<print::Surface> superficie;
    std::function<double()> sorteo;
    quint32 semilla = 0x50000;
    QString titulo;
    std::function<std::unique_ptr<IFicFC_XML>()> fabricaXML;
    std::function<std::unique_ptr<IVentanaPreview>()> fabricaPreview;
    std::shared_ptr<F_IMAGENES> imagenes;

    double sortear();
};

struct ClsProcesadorImpresion::Inicio {
    // The copy fills these six strings by position, in this order, so a field moved or inserted
    // here must move there too.
    struct Tablas {
        QString documentos, paginas, campos, listas, mensajes, partidas;
    };
    QString idioma;
    QString documento;
    BFG_BAS::DatabasePtr db;
    vb::CollectionPtr paginas;
    vb::CollectionPtr paginasNormales;
    vb::CollectionPtr paginasAnexo;
    std::shared_ptr<clsGesMSG> mensajes;
    std::shared_ptr<clsGestorImpresionPDF> gestorPDF;
    QString carpetaWMF;
    QString codigoAplicacion;
    qint32 major = 0, minor = 0, revision = 0;
    Tablas tablas;
};
