// The choice library: ranks alternatives from pairwise ratio comparisons.
// One include for a program that uses it; every name is in namespace choice.
#pragma once

#include "choice/base/stop.h"
#include "choice/base/text_pieces.h"
#include "choice/explain/explain.h"
#include "choice/import/importer.h"
#include "choice/input/text.h"
#include "choice/input/txt_choice.h"
#include "choice/model/choice.h"
#include "choice/model/component_result.h"
#include "choice/model/component_view.h"
#include "choice/model/edgelist.h"
#include "choice/model/flow.h"
#include "choice/model/graph.h"
#include "choice/model/ratio_statements.h"
#include "choice/report/component_report.h"
#include "choice/report/map_print.h"
#include "choice/solve/component_solve.h"
#include "choice/solve/laplace_solver.h"
#include "choice/solve/sparse_laplace.h"
#include "choice/solve/values.h"
#include "choice/solve/weights.h"
