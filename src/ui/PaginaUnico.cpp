/*
 * Lays out the single-agent page and decides when its controls are usable and when a field counts
 * as left. An event filter on the code and the two dates turns F2 and real focus changes into
 * calls to the handlers. The code and the search button are enabled without conditions; the
 * commands and dates also need a code and a name on the page. Buttons, F2 and focus changes all
 * reach their handlers through the window context.
 */
#include "ui/PaginaUnico.h"

#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/MaskEdit.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

PaginaUnico::PaginaUnico(ContextoJanela &contexto, QWidget *parent)
    : QWidget(parent), m_contexto(contexto)
{
    setObjectName(u"TSUnico"_s);
    Label3 = rotulo(u"Label3"_s, u"Profissional:"_s);
    ECodProfissional = cria<QLineEdit>(u"ECodProfissional"_s);
    ECodProfissional->setFixedWidth(80);
    SPProfissional = cria<QToolButton>(u"SPProfissional"_s);
    // A speed button: clicking it leaves the focus where it was.
    SPProfissional->setFocusPolicy(Qt::NoFocus);
    SPProfissional->setAutoRaise(true);
    SPProfissional->setIcon(
        QIcon::fromTheme(u"edit-find"_s, style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    LNomeProfissional = rotulo(u"LNomeProfissional"_s, u"LNomeProfissional"_s);
    // A fixed size keeps the row from shifting when names of different lengths are shown.
    LNomeProfissional->setFixedSize(420, 18);
    Label6 = rotulo(u"Label6"_s, u"CNS:"_s);
    LCns = rotulo(u"LCns"_s, u"____"_s);
    for (QLabel *destaque : {LNomeProfissional, LCns}) {
        QFont f = destaque->font();
        f.setBold(true);
        destaque->setFont(f);
    }
    Label4 = rotulo(u"Label4"_s, u"De:"_s);
    MEDataInicial = cria<MaskEdit>(u"MEDataInicial"_s, u"99/99/9999"_s);
    Label5 = rotulo(u"Label5"_s, u"Até:"_s);
    MEDataFinal = cria<MaskEdit>(u"MEDataFinal"_s, u"99/99/9999"_s);
    MEDataInicial->setFixedWidth(80);
    MEDataFinal->setFixedWidth(80);
    BTransferirParaMobile =
        botao(u"BTransferirParaMobile"_s, u"Transferir do Quelo e enviar para Nuvem"_s);
    BBaixarArquivoFtp = botao(u"BBaixarArquivoFtp"_s, u"Baixar da Nuvem e receber no Quelo"_s);

    auto *grade = new QGridLayout;
    grade->addWidget(Label3, 0, 0);
    // A row of its own lets code, search button and name share one grid cell; the stretch at its
    // end takes the spare width and keeps them together on the left.
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(ECodProfissional);
    codigo->addWidget(SPProfissional);
    codigo->addWidget(LNomeProfissional);
    codigo->addStretch(1);
    grade->addLayout(codigo, 0, 1);
    grade->addWidget(Label6, 1, 0);
    grade->addWidget(LCns, 1, 1);
    auto *datas = new QHBoxLayout;
    grade->addWidget(Label4, 2, 0);
    datas->addWidget(MEDataInicial);
    datas->addSpacing(16);
    datas->addWidget(Label5);
    datas->addWidget(MEDataFinal);
    datas->addStretch(1);
    grade->addLayout(datas, 2, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BTransferirParaMobile);
    botoes->addWidget(BBaixarArquivoFtp);
    botoes->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addSpacing(8);
    l->addLayout(botoes);
    l->addStretch(1);

    // The page sees the events of these three fields before they do. The list's element type is
    // spelled out because the pointers are of different classes, from which the loop could not
    // deduce a common type.
    for (QWidget *campo :
         std::initializer_list<QWidget *>{ECodProfissional, MEDataInicial, MEDataFinal})
        campo->installEventFilter(this);
    m_contexto.liga(SPProfissional, &QToolButton::clicked, this, [this] { SPProfissionalClick(); });
    m_contexto.liga(BTransferirParaMobile, &QPushButton::clicked, this,
                    [this] { BTransferirParaMobileClick(); });
    m_contexto.liga(BBaixarArquivoFtp, &QPushButton::clicked, this,
                    [this] { BBaixarArquivoFtpClick(); });
}

void PaginaUnico::habilitaItens()
{
    ECodProfissional->setEnabled(true);
    SPProfissional->setEnabled(true);
    // With either text empty, the commands and dates keep the state they had; this method only
    // enables, and disabling is left to desabilitaItens.
    if (!ECodProfissional->text().isEmpty() && !LNomeProfissional->text().isEmpty())
        habilitaComandos(true);
}

// The dates go with the commands, while the code field and search button are left out, so an agent
// can still be chosen when these four are off.
void PaginaUnico::habilitaComandos(bool habilitados)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BTransferirParaMobile, BBaixarArquivoFtp,
                                                       MEDataInicial, MEDataFinal})
        w->setEnabled(habilitados);
}

// No exit check runs on the way: a field that loses the focus here is already disabled when its
// FocusOut arrives, and eventFilter ignores that case.
void PaginaUnico::desabilitaItens()
{
    // In this order: a field disabled with the focus hands it to the next one.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ECodProfissional, SPProfissional, BTransferirParaMobile,
                                          BBaixarArquivoFtp, MEDataInicial, MEDataFinal})
        w->setEnabled(false);
}

void PaginaUnico::focaCodigo()
{
    if (ECodProfissional->isEnabled())
        ECodProfissional->setFocus();
}

QWidget *PaginaUnico::encadeiaTab(QWidget *anterior)
{
    // The search button is left out of the chain because it takes no focus; from the keyboard it
    // is reached with F2 in the code field.
    return Controles::encadeiaTab(anterior, {ECodProfissional, MEDataInicial, MEDataFinal,
                                             BTransferirParaMobile, BBaixarArquivoFtp});
}

bool PaginaUnico::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // F2 runs the same handler as a click on the search button. Returning true consumes the
        // key, so the field never receives it; other keys go on to the field as usual.
        if (objeto == ECodProfissional && tecla->key() == Qt::Key_F2) {
            m_contexto.executa([this] { SPProfissionalClick(); });
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut) {
        const auto *foco = static_cast<QFocusEvent *>(evento);
        // Leaving a field means moving to another control of the window; a box or another
        // window taking the focus, or the field being disabled, is not leaving it.
        const bool saiu = foco->reason() != Qt::ActiveWindowFocusReason &&
                          foco->reason() != Qt::PopupFocusReason &&
                          static_cast<QWidget *>(objeto)->isEnabled();
        // Example: Tab from the code to the first date runs ECodProfissionalExit, but switching to
        // another program with the cursor in the code runs nothing, since the reason is then
        // ActiveWindowFocusReason.
        if (saiu && objeto == ECodProfissional)
            m_contexto.executa([this] { ECodProfissionalExit(); });
        else if (saiu && objeto == MEDataInicial)
            m_contexto.executa([this] { MEDataInicialExit(); });
        else if (saiu && objeto == MEDataFinal)
            m_contexto.executa([this] { MEDataFinalExit(); });
    }
    // A FocusOut is passed on even after its handler was called: the field still has to process
    // its own loss of focus, such as hiding the cursor.
    return QWidget::eventFilter(objeto, evento);
}
