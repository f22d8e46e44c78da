/*
 * Turns a list of title and text pairs into a column of cards, in list order. The page keeps no
 * data of its own after construction, since the labels hold the texts; MakeTipsPage() is the same
 * page with fixed sections.
 */
#include "settings/app/text_page.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TextPage::TextPage(const QString& objectName, const QList<Section>& sections, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  for (const Section& section : sections) {
    auto* card = new QFrame;
    // The names "Card" and "SectionTitle" and the property "muted" are what the application's
    // style sheet matches on; a card with other names loses its look.
    card->setObjectName(QStringLiteral("Card"));
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(8);
    auto* heading = new QLabel(section.title);
    heading->setObjectName(QStringLiteral("SectionTitle"));
    auto* text = new QLabel(section.text);
    // Without wrapping, the label would ask for the width of its whole text and force the page
    // wide.
    text->setWordWrap(true);
    text->setProperty("muted", true);
    body->addWidget(heading);
    body->addWidget(text);
    layout->addWidget(card);
  }
  // Takes the spare height, so the cards stay at the top instead of spreading out.
  layout->addStretch(1);
}

TextPage* MakeTipsPage(QWidget* parent) {
  return new TextPage(QStringLiteral("TipsPanel"),
                      {{QStringLiteral("从桌宠打开"),
                        QStringLiteral("右键点击桌宠或托盘图标：「皮肤库…」打开皮肤库，「捏脸…」打开捏脸，"
                                       "「设置…」打开设置。设置窗口已打开时，再次选择会切换到对应页面。")},
                       {QStringLiteral("换一款皮肤"),
                        QStringLiteral("在皮肤库中选中一张卡片，点「应用皮肤」（或双击卡片、按回车）即可让桌宠换上这款皮肤。用搜索框查找名称、"
                                       "品种或昵称（如「英短」），用品种菜单筛选，点星标加入收藏。")},
                       {QStringLiteral("自己的皮肤"),
                        QStringLiteral("导入的皮肤文件放在个人皮肤文件夹中，刷新后会出现在「导入皮肤」分组里。")}},
                      parent);
}
