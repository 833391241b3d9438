// The status of an Ethernet PHY: the base of the PHY statuses of every
// device family.
#pragma once

#include "siblings/DebugState.h"
#include "siblings/HalClause45.h"
#include "siblings/Interface.h"
#include "siblings/Notification.h"
#include "siblings/PhyConfig.h"
#include "siblings/PhyEnums.h"
#include "siblings/Xcvr.h"

// The scalar attributes, X(id, name, Cap, kind, Type), in id order. The kind
// says how a value travels on the attribute log.
#define SIBLINGS_PHY_STATUS_ATTRIBUTES(X)                                                           \
  X(261, xcvrStatus, XcvrStatus, reference, Zok::Ptr<Xcvr::XcvrStatus>)                             \
  X(263, phyState, PhyState, enumeration, PhyState)                                                 \
  X(264, operSpeed, OperSpeed, enumeration, Interface::EthSpeed)                                    \
  X(265, phyOui, PhyOui, bounded, U22)                                                              \
  X(266, phyModel, PhyModel, bounded, U6)                                                           \
  X(267, phyRev, PhyRev, u16, unsigned short)                                                       \
  X(268, domControlStatusFailures, DomControlStatusFailures, u32, unsigned)                         \
  X(269, domControlStatusPendings, DomControlStatusPendings, u32, unsigned)                         \
  X(270, lastDomControlStatusTime, LastDomControlStatusTime, seconds, double)                       \
  X(271, lastDomUpdateTime, LastDomUpdateTime, seconds, double)                                     \
  X(272, resetCount, ResetCount, u32, unsigned)                                                     \
  X(273, lastResetTime, LastResetTime, seconds, double)                                             \
  X(274, phyStateChanges, PhyStateChanges, u32, unsigned)                                           \
  X(275, lastPhyStateChange, LastPhyStateChange, seconds, double)                                   \
  X(276, interruptCount, InterruptCount, u32, unsigned)                                             \
  X(277, pmaPmdRxLinkStatus, PmaPmdRxLinkStatus, enumeration, HalClause45::LinkUpDown)              \
  X(278, pmaPmdRxLinkStatusChanges, PmaPmdRxLinkStatusChanges, u32, unsigned)                       \
  X(279, lastPmaPmdRxLinkStatusChange, LastPmaPmdRxLinkStatusChange, seconds, double)               \
  X(280, pmaPmdRxFault, PmaPmdRxFault, bounded, U1)                                                 \
  X(281, pmaPmdRxFaultChanges, PmaPmdRxFaultChanges, u32, unsigned)                                 \
  X(282, lastPmaPmdRxFaultChange, LastPmaPmdRxFaultChange, seconds, double)                         \
  X(283, pmaPmdTxFault, PmaPmdTxFault, bounded, U1)                                                 \
  X(284, pmaPmdTxFaultChanges, PmaPmdTxFaultChanges, u32, unsigned)                                 \
  X(285, lastPmaPmdTxFaultChange, LastPmaPmdTxFaultChange, seconds, double)                         \
  X(286, pmaPmdDebugStateValid, PmaPmdDebugStateValid, boolean, bool)                               \
  X(287, pmaPmdRxSignalDetect, PmaPmdRxSignalDetect, bounded, U1)                                   \
  X(288, pmaPmdRxSignalDetectChanges, PmaPmdRxSignalDetectChanges, u32, unsigned)                   \
  X(289, lastPmaPmdRxSignalDetectChange, LastPmaPmdRxSignalDetectChange, seconds, double)           \
  X(290, pmaPmdDebugSignalDetectValid, PmaPmdDebugSignalDetectValid, boolean, bool)                 \
  X(292, pcsRxLinkStatus, PcsRxLinkStatus, enumeration, HalClause45::LinkUpDown)                    \
  X(293, pcsRxLinkStatusChanges, PcsRxLinkStatusChanges, u32, unsigned)                             \
  X(294, lastPcsRxLinkStatusChange, LastPcsRxLinkStatusChange, seconds, double)                     \
  X(295, pcsRxFault, PcsRxFault, bounded, U1)                                                       \
  X(296, pcsRxFaultChanges, PcsRxFaultChanges, u32, unsigned)                                       \
  X(297, lastPcsRxFaultChange, LastPcsRxFaultChange, seconds, double)                               \
  X(298, pcsTxFault, PcsTxFault, bounded, U1)                                                       \
  X(299, pcsTxFaultChanges, PcsTxFaultChanges, u32, unsigned)                                       \
  X(300, lastPcsTxFaultChange, LastPcsTxFaultChange, seconds, double)                               \
  X(301, pcsErrBlocks, PcsErrBlocks, bounded, U22)                                                  \
  X(302, lastPcsNonzeroErrBlock, LastPcsNonzeroErrBlock, seconds, double)                           \
  X(303, pcsBer, PcsBer, bounded, U22)                                                              \
  X(304, pcsNonzeroBer, PcsNonzeroBer, u32, unsigned)                                               \
  X(305, lastPcsNonzeroBer, LastPcsNonzeroBer, seconds, double)                                     \
  X(306, pcsHighBer, PcsHighBer, bounded, U1)                                                       \
  X(307, pcsHighBerChanges, PcsHighBerChanges, u32, unsigned)                                       \
  X(308, lastPcsHighBerChange, LastPcsHighBerChange, seconds, double)                               \
  X(309, pcsBlockLock, PcsBlockLock, bounded, U1)                                                   \
  X(310, pcsBlockLockChanges, PcsBlockLockChanges, u32, unsigned)                                   \
  X(311, lastPcsBlockLockChange, LastPcsBlockLockChange, seconds, double)                           \
  X(312, pcsDebugStateValid, PcsDebugStateValid, boolean, bool)                                     \
  X(313, phyXsTxLinkStatus, PhyXsTxLinkStatus, enumeration, HalClause45::LinkUpDown)                \
  X(314, phyXsTxLinkStatusChanges, PhyXsTxLinkStatusChanges, u32, unsigned)                         \
  X(315, lastPhyXsTxLinkStatusChange, LastPhyXsTxLinkStatusChange, seconds, double)                 \
  X(316, phyXsRxFault, PhyXsRxFault, bounded, U1)                                                   \
  X(317, phyXsRxFaultChanges, PhyXsRxFaultChanges, u32, unsigned)                                   \
  X(318, lastPhyXsRxFaultChange, LastPhyXsRxFaultChange, seconds, double)                           \
  X(319, phyXsTxFault, PhyXsTxFault, bounded, U1)                                                   \
  X(320, phyXsTxFaultChanges, PhyXsTxFaultChanges, u32, unsigned)                                   \
  X(321, lastPhyXsTxFaultChange, LastPhyXsTxFaultChange, seconds, double)                           \
  X(322, phyXsLane0To3Sync, PhyXsLane0To3Sync, bounded, U4)                                         \
  X(323, phyXsLane0To3SyncChanges, PhyXsLane0To3SyncChanges, u32, unsigned)                         \
  X(324, lastPhyXsLane0To3SyncChange, LastPhyXsLane0To3SyncChange, seconds, double)                 \
  X(325, phyXsLaneAlignmentStatus, PhyXsLaneAlignmentStatus, bounded, U1)                           \
  X(326, phyXsLaneAlignmentStatusChanges, PhyXsLaneAlignmentStatusChanges, u32, unsigned)           \
  X(327, lastPhyXsLaneAlignmentStatusChange, LastPhyXsLaneAlignmentStatusChange, seconds, double)   \
  X(328, phyXsDebugStateValid, PhyXsDebugStateValid, boolean, bool)                                 \
  X(330, xcvrEepromReadTimeouts, XcvrEepromReadTimeouts, u32, unsigned)                             \
  X(331, lastXcvrEepromReadTimeout, LastXcvrEepromReadTimeout, seconds, double)                     \
  X(332, phantomXcvrDetections, PhantomXcvrDetections, u32, unsigned)                               \
  X(333, lastPhantomXcvrDetection, LastPhantomXcvrDetection, seconds, double)                       \
  X(334, diagsMode, DiagsMode, enumeration, Hardware::Phy::DiagsMode)                               \
  X(335, diagsModeEpoch, DiagsModeEpoch, u32, unsigned)                                             \
  X(336, loopback, Loopback, enumeration, Hardware::Phy::Loopback)                                  \
  X(337, nextPhyEntityFullName, NextPhyEntityFullName, string, Zok::String8)                        \
  X(338, showIntfPhySupported, ShowIntfPhySupported, boolean, bool)                                 \
  X(339, xauiSyncsUntilAlignHwm, XauiSyncsUntilAlignHwm, u32, unsigned)                             \
  X(340, lastXauiSyncsUntilAlignHwmIncrement, LastXauiSyncsUntilAlignHwmIncrement, seconds, double) \
  X(341, excessiveXauiSyncUntilAlign, ExcessiveXauiSyncUntilAlign, u32, unsigned)                   \
  X(342, lastExcessiveXauiSyncUntilAlign, LastExcessiveXauiSyncUntilAlign, seconds, double)         \
  X(343, resetAndReInitRequired, ResetAndReInitRequired, boolean, bool)                             \
  X(344, phyConfigVersion, PhyConfigVersion, u16, unsigned short)                                   \
  X(345, phyConfigVersionInHw, PhyConfigVersionInHw, u16, unsigned short)

// The instantiating attributes keyed by name, X(id, name, Cap, Type).
#define SIBLINGS_PHY_STATUS_DEBUG_STATES(X)                                            \
  X(291, tenGBaseTDebugState, TenGBaseTDebugState, Hardware::Phy::TenGBaseTDebugState) \
  X(329, anegDebugState, AnegDebugState, Hardware::Phy::AutonegDebugState)

namespace Hardware {
namespace Phy {

// Holds the state of one PHY as a flat set of attributes. The two lists above generate the
// accessors, fields and notifiee handlers, so a new entry reaches them together, along with the
// type description and the attribute log. A change enters through a setter, which stores the value
// and then calls the matching handler on the notifiees. The MDIO clause, the configuration and the
// interface status are fixed at construction and have no setter or handler. An id must be unique
// across both lists, because names, notifications and log slots are keyed by it.
class PhyStatus : public Zok::Entity {
 public:
  // The notifiee classes are defined after PhyStatus, since their base is a template over it. For
  // ZokNboAttrLogSa this header needs only the name.
  class NotifieeConst;
  class Notifiee;
  class ZokNboAttrLogSa;

// The list stays defined after the class because the source file builds the name table from it. As
// phyStateUnknown is 0, it is also the state of a newly constructed status.
#define SIBLINGS_PHY_STATE(X) X(phyStateUnknown, 0) X(phyStateDown, 1) X(phyStateInit, 2) X(phyStateUp, 3)
  // EnumType::genericIf reads a value through a pointer to int, so the underlying type has to stay
  // int; with a narrower one that read would run past the value.
  enum PhyState : int { SIBLINGS_PHY_STATE(SIBLINGS_ENUMERATOR) };
  // Checked conversion: 3 gives phyStateUp, while 4 raises the range error instead of yielding a
  // value without an enumerator.
  static PhyState PhyStateInstance(unsigned v);

  // Notifies nobody: the scalars start at zero, false, empty or null through the initialiser list
  // and not through their setters. Both debug states are absent until they are created by name.
  PhyStatus(Zok::Name name, MdioClause mdioClause, Zok::Ptr<PhyConfig> const& phyConfig,
            Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus);
  ~PhyStatus() override;

  MdioClause mdioClause() const { return mdioClause_; }
  // Returns a reference to the member, which is valid only while this status lives; a caller that
  // needs the configuration for longer must copy the pointer.
  Zok::Ptr<PhyConfig> const& phyConfig() const { return phyConfig_; }
  Zok::Ptr<Interface::EthPhyIntfStatus> const& ethIntfStatus() const { return ethIntfStatus_; }

// The getter returns by value, so a pointer such as the one from xcvrStatus() stays usable after
// the setter has replaced the attribute. The setter is virtual; an override that does not call
// this version skips both the store and the notification.
#define SIBLINGS_ACCESSORS(id, name, Cap, kind, Type) \
  Type name() const { return name##_; }               \
  virtual void name##Is(Type const& v);
  // Entries are independent of each other: phyStateIs() touches neither phyStateChanges nor
  // lastPhyStateChange. A caller that keeps the three in step makes three calls, and a handler run
  // by the first still sees the old values of the other two. Counters are set and not incremented,
  // so counting one more reset means passing resetCount() + 1.
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_ACCESSORS)
#undef SIBLINGS_ACCESSORS

  // Creator (made anew when the name differs), accessor and deleter.
#define SIBLINGS_DEBUG_STATE(id, name, Cap, Type)        \
  Zok::Ptr<Type> name() const { return name##_; }        \
  virtual Zok::Ptr<Type> name##Is(Zok::Name const& key); \
  virtual void name##Del();
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_DEBUG_STATE)
#undef SIBLINGS_DEBUG_STATE

  Zok::ZokType* fwkType() const override { return _fwkType(); }
  // Ids in neither list are passed to Zok::Entity, among them 6, isNondestructing, which this
  // class does not define itself.
  Zok::String8 attributeString(Zok::AttributeId id) const override;

  SIBLINGS_ATTR_LOG_HOOKS()

  static Zok::ZokType* _fwkType();

  SIBLINGS_NOTIFIEE_LIST()
  MdioClause const mdioClause_;
  // The counted pointer keeps the configuration alive as long as the status and cannot be
  // redirected, yet the configuration it points to can still be changed through it.
  Zok::Ptr<PhyConfig> const phyConfig_;
  Zok::Ptr<Interface::EthPhyIntfStatus> const ethIntfStatus_;
// The fields have no initialisers of their own, so a built-in type gets its start value only from
// the constructor's generated list. Both expand the same list, which keeps the written and the
// actual order of initialisation equal.
#define SIBLINGS_FIELD(id, name, Cap, kind, Type) Type name##_;
  // Inside the class the plain PhyState of entry 263 finds the nested enum. Types such as
  // Hardware::Phy::DiagsMode are spelled in full because the same list is also expanded in
  // namespace Siblings.
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_FIELD)
#undef SIBLINGS_FIELD
#define SIBLINGS_FIELD(id, name, Cap, Type) Zok::Ptr<Type> name##_;
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_FIELD)
#undef SIBLINGS_FIELD
};

// Never refuses a number: 2 gives phyStateInit and 7 gives PhyState(7), so it can also print
// values that PhyStateInstance would reject.
Zok::String8 stringValue(PhyStatus::PhyState v);
// Returns the same object on each call. That identity matters, because EnumValue::ptrForType
// compares type objects by address.
Zok::ZokType* _fwkType_PhyState();
// The argument only selects the overload. Argument-dependent lookup finds the function because a
// nested enum belongs to the namespace around its class, so it must stay in Hardware::Phy.
inline Zok::ZokType* fwkTypeOf(PhyStatus::PhyState) { return _fwkType_PhyState(); }
// The first argument again only selects the overload; the second is range-checked, so a number
// above 3 throws.
inline PhyStatus::PhyState zokEnumInstance(PhyStatus::PhyState, unsigned v) { return PhyStatus::PhyStateInstance(v); }

// Base for observers that may only read the status. The handlers do nothing by default, so a
// derived class overrides just those it needs. They receive no value: the setter has already
// stored it, and a handler reads it through notifier(). Creating and deleting a debug state,
// notified as 291 and -291 for tenGBaseTDebugState, run the same handler, which can tell them
// apart by testing whether the attribute is null.
class PhyStatus::NotifieeConst : public Siblings::ListNotifiee<PhyStatus, PhyStatus::NotifieeConst> {
 public:
  NotifieeConst() {}
  // By the time this body runs the derived parts are already destroyed, so a handler called from
  // here would reach the empty versions below and not an override.
  ~NotifieeConst() override { leaveNotifier(); }

  // The counted pointer keeps the status alive while the caller holds it, and its const target
  // rules out calling the setters.
  Zok::Ptr<PhyStatus const> notifier() const { return Zok::Ptr<PhyStatus const>(zokRawNotifier()); }

  // Written by hand because isNondestructing stands in neither list.
  virtual void onIsNondestructing() {}
// The Cap column forms the handler name, so entry 263 gives onPhyState(), the same name the setter
// calls. Derived classes should write override, since a misspelt handler would otherwise compile
// as a new function that no setter calls.
#define SIBLINGS_HANDLER(id, name, Cap, kind, Type) \
  virtual void on##Cap() {}
  SIBLINGS_PHY_STATUS_ATTRIBUTES(SIBLINGS_HANDLER)
#undef SIBLINGS_HANDLER
#define SIBLINGS_HANDLER(id, name, Cap, Type) \
  virtual void on##Cap() {}
  SIBLINGS_PHY_STATUS_DEBUG_STATES(SIBLINGS_HANDLER)
#undef SIBLINGS_HANDLER
};

// Has the same handlers but gives access to a mutable status. Its notifier() is not virtual and
// merely hides the base version, so a call through a NotifieeConst reference still yields the
// const pointer.
class PhyStatus::Notifiee : public PhyStatus::NotifieeConst {
 public:
  // The list base hands out a pointer to const, and the cast removes that. Changing the status
  // through the result is defined only if the object itself was not created const.
  Zok::Ptr<PhyStatus> notifier() const { return Zok::Ptr<PhyStatus>(const_cast<PhyStatus*>(zokRawNotifier())); }
};

}  // namespace Phy
}  // namespace Hardware
