/*
 * Walks the accessibility tree over D-Bus, starting at the registry's root, whose children are the
 * running programs, and reads the place and values of the first control that matches. The
 * constructor asks the session bus for the address of the separate accessibility bus and keeps a
 * private connection to it, which the lookups share. Each step down the tree is a blocking call,
 * and nothing is cached, so a repeated lookup sees the tree as it is then. Failed calls turn into
 * empty results instead of errors.
 */
#include "tests/settings/app/accessible_tree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QUuid>
#include <utility>
#include <vector>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

// An object is addressed by both parts: a child can live in another program, so its service may
// differ from its parent's.
struct Node {
  QString service;
  QString path;
};

// Blocks for at most 5000 ms. A timeout or a D-Bus error comes back as a message of another type
// than ReplyMessage, which is why callers check the type before they read arguments.
QDBusMessage Call(const QDBusConnection& bus, const Node& node, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, 5000);
}

QVariant Property(const QDBusConnection& bus, const Node& node, const QString& interface, const QString& name) {
  const QDBusMessage reply = Call(bus, node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                  {interface, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // Get wraps its result in a D-Bus variant, so it is unwrapped twice to reach the plain value.
  return reply.arguments().first().value<QDBusVariant>().variant();
}

std::vector<Node> Children(const QDBusConnection& bus, const Node& node) {
  std::vector<Node> children;
  const QDBusMessage reply = Call(bus, node, kAccessible, QStringLiteral("GetChildren"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return children;
  // Must stay const: the const overloads of beginArray and beginStructure read a reply, the others
  // write one.
  const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    Node child;
    QDBusObjectPath path;
    list.beginStructure();
    list >> child.service >> path;
    list.endStructure();
    child.path = path.path();
    children.push_back(child);
  }
  list.endArray();
  return children;
}

std::optional<QRect> ScreenRect(const QDBusConnection& bus, const Node& node) {
  const QDBusMessage reply = Call(bus, node, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                  {QVariant::fromValue(0u)});  // screen coordinates
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  const QDBusArgument extents = reply.arguments().first().value<QDBusArgument>();
  int x = 0, y = 0, width = 0, height = 0;
  extents.beginStructure();
  extents >> x >> y >> width >> height;
  extents.endStructure();
  return QRect(x, y, width, height);
}

// Depth first, parents before children. The role is asked for only once the name fits, which saves
// a call on the other nodes. A match without a visible area does not end the search; its children
// are still tried.
std::optional<Node> Search(const QDBusConnection& bus, const Node& node, const QString& role, const QString& name,
                           int depth) {
  if (Property(bus, node, kAccessible, QStringLiteral("Name")).toString() == name) {
    const QDBusMessage reply = Call(bus, node, kAccessible, QStringLiteral("GetRoleName"));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        (role.isEmpty() || reply.arguments().first().toString() == role)) {
      const std::optional<QRect> rect = ScreenRect(bus, node);
      if (rect && !rect->isEmpty()) return node;  // hidden controls have no extents
    }
  }
  // Bounds the recursion: nodes at depth 41 are still compared, but their children are not
  // fetched.
  if (depth > 40) return std::nullopt;
  for (const Node& child : Children(bus, node))
    if (std::optional<Node> found = Search(bus, child, role, name, depth + 1)) return found;
  return std::nullopt;
}

}  // namespace

AccessibleTree::AccessibleTree() {
  QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                          QDBusConnection::sessionBus());
  const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
  if (!address.isValid()) return;
  // Qt hands back an existing connection when a name is reused, so the random part gives each tree
  // its own.
  bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
      address.value(), QStringLiteral("accessible-tree-") + QUuid::createUuid().toString(QUuid::Id128)));
  // Starts the registry, which programs announce themselves to.
  Children(*bus_, Node{kRegistry, kRoot});
}

AccessibleTree::~AccessibleTree() {
  // Qt keeps named connections in its own table, so destroying bus_ alone would not close this
  // one.
  if (bus_) QDBusConnection::disconnectFromBus(bus_->name());
}

bool AccessibleTree::connected() const { return bus_ && bus_->isConnected(); }

std::optional<AccessibleControl> AccessibleTree::Find(const QString& role, const QString& name) const {
  if (!connected()) return std::nullopt;
  for (const Node& program : Children(*bus_, Node{kRegistry, kRoot})) {
    const std::optional<Node> node = Search(*bus_, program, role, name, 0);
    if (!node) continue;
    AccessibleControl control;
    control.screenRect = *ScreenRect(*bus_, *node);
    // The parameter is the D-Bus property's name and hides the control's. Controls without the
    // Value interface, such as labels, yield nullopt here.
    const auto number = [&](const char* name) -> std::optional<double> {
      const QVariant value = Property(*bus_, *node, QStringLiteral("org.a11y.atspi.Value"), QString::fromLatin1(name));
      return value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
    };
    control.value = number("CurrentValue");
    control.minimum = number("MinimumValue");
    control.maximum = number("MaximumValue");
    return control;
  }
  return std::nullopt;
}
