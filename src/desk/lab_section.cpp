#include "lab_section.h"

#include "desk_context.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vedalin::desk {

LabSection::LabSection(DeskContext& context) : context_(context), page_(new QWidget) {
    auto* layout = new QVBoxLayout(page_);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Папка на лабораторията:"), page_);
    folder_ = new QLineEdit(context_.labFolder(), page_);
    folder_->setAccessibleName(QStringLiteral("Папка на лабораторията"));
    label->setBuddy(folder_);
    auto* choose = new QPushButton(QStringLiteral("&Избери…"), page_);
    choose->setAccessibleName(QStringLiteral("Избери папка на лабораторията"));
    row->addWidget(label);
    row->addWidget(folder_, 1);
    row->addWidget(choose);
    layout->addLayout(row);
    layout->addStretch();

    QObject::connect(choose, &QPushButton::clicked, page_, [this] { chooseFolder(); });
    QObject::connect(folder_, &QLineEdit::editingFinished, page_,
                     [this] { context_.setLabFolder(folder_->text()); });
    QObject::connect(&context_, &DeskContext::labFolderChanged, page_,
                     [this](const QString& folder) { folder_->setText(folder); });
}

LabSection::~LabSection() {
    delete page_;
}

void LabSection::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        page_, QStringLiteral("Папка на лабораторията"), context_.labFolder());
    if (!folder.isEmpty()) {
        context_.setLabFolder(folder);
    }
}

} // namespace vedalin::desk
