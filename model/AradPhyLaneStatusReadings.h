// The readings of one lane, in attribute-id order:
// X(id, name, Name, C++ type, handle). One list drives the fields, accessors,
// mutators, handlers, attribute names and registration of AradPhyLaneStatus.
#pragma once

// A user defines CORVANE_X with these five parameters, expands the list and undefines the macro
// again. Row 266, for example, gives the field dfe1Bin_, the getter dfe1Bin(), the mutator
// dfe1BinIs(int), the handler onDfe1Bin() and the attribute name "dfe1Bin". The ids run from 259
// to 282 without a gap, 258 being the lane itself. An id must stay unique, since two rows with one
// id would put the same case label twice into attributeString. Fields and constructor initialisers
// both follow the row order, so they stay in step when a row moves. The AradPhyLaneStatus
// expansions leave the handle unused.
#define CORVANE_LANE_STATUS_READINGS(X)                                     \
  X(259, txPreCursor, TxPreCursor, int, hLaneTxPreCursor)                   \
  X(260, txMain, TxMain, int, hLaneTxMain)                                  \
  X(261, txPostCursor, TxPostCursor, int, hLaneTxPostCursor)                \
  X(262, vgaBiasReduced, VgaBiasReduced, Zok::String8, hLaneVgaBiasReduced) \
  X(263, postcMetric, PostcMetric, int, hLanePostcMetric)                   \
  X(264, pfCtrl, PfCtrl, int, hLanePfCtrl)                                  \
  X(265, vgaSum, VgaSum, int, hLaneVgaSum)                                  \
  X(266, dfe1Bin, Dfe1Bin, int, hLaneDfe1Bin)                               \
  X(267, dfe2Bin, Dfe2Bin, int, hLaneDfe2Bin)                               \
  X(268, dfe3Bin, Dfe3Bin, int, hLaneDfe3Bin)                               \
  X(269, dfe4Bin, Dfe4Bin, int, hLaneDfe4Bin)                               \
  X(270, dfe5Bin, Dfe5Bin, int, hLaneDfe5Bin)                               \
  X(271, integReg, IntegReg, int, hLaneIntegReg)                            \
  X(272, integRegXfer, IntegRegXfer, int, hLaneIntegRegXfer)                \
  X(273, clk90Offset, Clk90Offset, int, hLaneClk90Offset)                   \
  X(274, slicerTarget, SlicerTarget, int, hLaneSlicerTarget)                \
  X(275, offsetPe, OffsetPe, int, hLaneOffsetPe)                            \
  X(276, offsetZe, OffsetZe, int, hLaneOffsetZe)                            \
  X(277, offsetMe, OffsetMe, int, hLaneOffsetMe)                            \
  X(278, offsetPo, OffsetPo, int, hLaneOffsetPo)                            \
  X(279, offsetZo, OffsetZo, int, hLaneOffsetZo)                            \
  X(280, offsetMo, OffsetMo, int, hLaneOffsetMo)                            \
  X(281, analogPLLlock, AnalogPLLlock, bool, hLaneAnalogPLLlock)            \
  X(282, analogPLLraw, AnalogPLLraw, unsigned short, hLaneAnalogPLLraw)
