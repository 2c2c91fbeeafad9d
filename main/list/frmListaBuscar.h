#pragma once

#include "platform/vb/collection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The search dialog of the record list: a text, the column to search in and
// how the text must match, with buttons to find the first or the next match
// and to close. It is modeless and stays in front of its window as a tool
// window. It only records what the user asked for in Estado (4 waiting, 5
// search from the first record, 8 from the next one, 6 close) and signals each
// change; the list searches or closes on the signal. Closing the window by any
// other means asks for closing (6) too.
class frmListaBuscar : public QDialog {
    Q_OBJECT

public:
    explicit frmListaBuscar(QWidget* parent = nullptr);

    qint16 Estado() const { return m_estado; }
    void Estado(qint16 p_intEstado);
    qint16 intIdioma() const { return m_idioma; }
    void intIdioma(qint16 p_intIdioma) { m_idioma = p_intIdioma; }
    QString strTextoBusqueda() const { return m_texto; }
    void strTextoBusqueda(const QString& p_strTextoBusqueda) { m_texto = p_strTextoBusqueda; }
    qint16 intIndexCampo() const { return m_indexCampo; }
    void intIndexCampo(qint16 p_intIndexCampo) { m_indexCampo = p_intIndexCampo; }
    qint16 intIndexCoincidir() const { return m_indexCoincidir; }
    void intIndexCoincidir(qint16 p_intIndexCoincidir) { m_indexCoincidir = p_intIndexCoincidir; }
    bool booBuscar() const { return m_buscar; }
    bool booBuscarSig() const { return m_buscarSig; }
    vb::CollectionPtr colCampos() const { return m_campos; }
    void colCampos(const vb::CollectionPtr& p_colCampos) { m_campos = p_colCampos; }

    // The window's loading: texts, the columns that may be searched, the last search.
    void Form_Load();
    // 0 search first, 1 search next, 2 close.
    void cmdBuscar_Click(int Index);

    QLineEdit* txtBuscar() const { return m_txtBuscar; }
    QComboBox* cboBuscar(int Index) const { return Index == 0 ? m_cboCampo : m_cboCoincidir; }
    QPushButton* cmdBuscar(int Index) const { return m_botones[Index]; }

signals:
    void EstadoCambiado(qint16 estado);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint16 intIndiceCampo(const QString& etiqueta) const;
    void txtBuscar_Change();

    qint16 m_estado = 0;
    qint16 m_idioma = 0;
    QString m_texto;
    qint16 m_indexCampo = 0;
    qint16 m_indexCoincidir = 0;
    bool m_buscar = false;
    bool m_buscarSig = false;
    vb::CollectionPtr m_campos;
    QLineEdit* m_txtBuscar = nullptr;
    QComboBox* m_cboCampo = nullptr;
    QComboBox* m_cboCoincidir = nullptr;
    QPushButton* m_botones[3] = {nullptr, nullptr, nullptr};
};
