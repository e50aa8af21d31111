/*
 * Disables a button and labels it "Running...", repainting its window at once; restore(), or else
 * the destructor, brings back its text and enables it, only once.
 */
#include "ui/BusyButton.h"

#include "base/Texts.h"

#include <QAbstractButton>

BusyButton::BusyButton(QAbstractButton *button)
    : m_button(button)
    , m_text(button->text())
{
    button->setEnabled(false);
    button->setText(Texts::tr("Running..."));
    button->window()->repaint();
}

BusyButton::~BusyButton()
{
    restore();
}

void BusyButton::restore()
{
    if (!m_button)
        return;
    m_button->setText(m_text);
    m_button->setEnabled(true);
    m_button = nullptr;
}
