#include "ui/FProcura.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "ui/CaixaMensagem.h"
#include "ui/ListaConsulta.h"
#include "ui/RelatorioErros.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// IBTProcura is declared before IBQProcura, so the transaction exists before the query that points
// to it and is destroyed after it.
TFProcura::TFProcura(TDM &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      IBTProcura(&dm.IBDatabase), IBQProcura(&dm.IBDatabase, &IBTProcura)
{
    setObjectName(u"FProcura"_s);
    setWindowTitle(u"Procura"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    resize(685, 333);

    Panel1 = new QFrame;
    Panel1->setObjectName(u"Panel1"_s);
    RBTrecho = new QRadioButton(u"Trecho do Nome"_s);
    RBTrecho->setObjectName(u"RBTrecho"_s);
    RBNome = new QRadioButton(u"Inicio do Nome"_s);
    RBNome->setObjectName(u"RBNome"_s);
    RBQualquer = new QRadioButton(u"Qualquer Palavra"_s);
    RBQualquer->setObjectName(u"RBQualquer"_s);
    RBTrecho->setChecked(true);
    Edit1 = new QLineEdit;
    Edit1->setObjectName(u"Edit1"_s);
    auto *modos = new QHBoxLayout;
    modos->addWidget(RBTrecho);
    modos->addWidget(RBNome);
    modos->addWidget(RBQualquer);
    modos->addStretch(1);
    auto *topo = new QVBoxLayout(Panel1);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->addLayout(modos);
    topo->addWidget(Edit1);

    Panel2 = new QFrame;
    Panel2->setObjectName(u"Panel2"_s);
    DBLookupListBox1 = new ListaConsulta;
    DBLookupListBox1->setObjectName(u"DBLookupListBox1"_s);
    auto *lista = new QVBoxLayout(Panel2);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->addWidget(DBLookupListBox1);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(Panel1);
    l->addWidget(Panel2, 1);

    // focusNextChild in eventFilter follows this chain, so Edit1 must stay directly before the
    // list for Enter and Down to lead from the text to the rows.
    setTabOrder(RBTrecho, RBNome);
    setTabOrder(RBNome, RBQualquer);
    setTabOrder(RBQualquer, Edit1);
    setTabOrder(Edit1, DBLookupListBox1);

    // An exception must not escape into Qt's event loop, so a failed search ends here with a
    // message.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        try {
            Edit1Change();
        } catch (const std::exception &e) {
            mostraErro(e);
        }
    });
    connect(DBLookupListBox1, &QTreeWidget::itemDoubleClicked, this,
            [this] { DBLookupListBox1DblClick(); });

    // Keyboard preview, and the list's wheel.
    for (QWidget *w : {static_cast<QWidget *>(RBTrecho), static_cast<QWidget *>(RBNome),
                       static_cast<QWidget *>(RBQualquer), static_cast<QWidget *>(Edit1),
                       static_cast<QWidget *>(DBLookupListBox1)})
        w->installEventFilter(this);
    DBLookupListBox1->viewport()->installEventFilter(this);
}

TFProcura::~TFProcura() = default;

void TFProcura::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not wipe the search in progress.
    if (!evento->spontaneous())
        FormShow();
}

void TFProcura::FormShow()
{
    ProcuraRetorno.clear();
    try {
        // Clearing a box that is already empty emits no textChanged, so the query the caller
        // opened is then loaded directly.
        if (!Edit1->text().isEmpty())
            Edit1->clear(); // runs Edit1Change
        else if (IBQProcura.active())
            DBLookupListBox1->carrega(IBQProcura);
    } catch (const std::exception &e) {
        mostraErro(e);
    }
    DBLookupListBox1->setFocus();
    Edit1->setFocus();
}

void TFProcura::Edit1Change()
{
    IBQProcura.close();
    const QString t = Edit1->text();
    QString pdes;
    // With "ana lu" typed, the three branches give "ANA LU%", "%ANA%LU%" and "%ANA LU%"; an empty
    // text leaves only wildcards.
    if (RBNome->isChecked())
        pdes = t.toUpper() + u'%';
    else if (RBQualquer->isChecked())
        pdes = u'%' + t.trimmed().toUpper().replace(u' ', u'%') + u'%';
    else
        pdes = u'%' + t.toUpper() + u'%';
    IBQProcura.paramByName(u"pdes"_s).setAsString(pdes);
    IBQProcura.open();
    DBLookupListBox1->carrega(IBQProcura);
}

// Enter in an empty list also accepts, with an empty key, so a caller must test ProcuraRetorno and
// not just the dialog's result.
void TFProcura::DBLookupListBox1DblClick()
{
    ProcuraRetorno = DBLookupListBox1->selectedItem();
    accept();
    IBQProcura.close();
}

void TFProcura::LookupListBoxWheel(int delta)
{
    // The remainder is carried between events: 120 from zero sends one Up and leaves 20, while
    // events of 40 send nothing until the third brings the sum to 120.
    m_roda += delta;
    const auto seta = [this](Qt::Key tecla) {
        QKeyEvent desce(QEvent::KeyPress, tecla, Qt::NoModifier);
        QKeyEvent sobe(QEvent::KeyRelease, tecla, Qt::NoModifier);
        // These keys pass through eventFilter too, so a Down sent while the list lacks the focus
        // also moves the focus on.
        QApplication::sendEvent(DBLookupListBox1, &desce);
        QApplication::sendEvent(DBLookupListBox1, &sobe);
    };
    while (m_roda > 100) {
        seta(Qt::Key_Up);
        m_roda -= 100;
    }
    while (m_roda < -100) {
        seta(Qt::Key_Down);
        m_roda += 100;
    }
}

bool TFProcura::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBLookupListBox1->viewport() && evento->type() == QEvent::Wheel) {
        LookupListBoxWheel(static_cast<QWheelEvent *>(evento)->angleDelta().y());
        // The view would scroll on its own besides, leaving the choice behind.
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    const bool naLista = DBLookupListBox1->hasFocus();
    switch (tecla->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (naLista)
            DBLookupListBox1DblClick();
        else
            focusNextChild();
        return true;
    case Qt::Key_Down:
        // Down from the search text goes into the list; the key goes on to its control.
        if (!naLista)
            focusNextChild();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFProcura::mostraErro(const std::exception &erro)
{
    IBTProcura.rollbackQuietly();
    CaixaMensagem::mostra(nullptr, MensagemDoErro(erro), u"Erro, verifique os dados digitados"_s,
                          Painel::Icone::Erro);
}
