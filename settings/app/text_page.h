#pragma once
// A page of static text: the tips page, and the pages that are still to come.
#include <QWidget>

class TextPage : public QWidget {
  Q_OBJECT

 public:
  struct Section {
    QString title;
    QString text;
  };
  TextPage(const QString& objectName, const QList<Section>& sections, QWidget* parent = nullptr);
};

// The tips page: where the pet's menu items lead and how the pages work together.
TextPage* MakeTipsPage(QWidget* parent = nullptr);
