// Placeholders for the project reader until it is written; each definition
// here goes away when its stage exists.
#include "input/txt_choice.h"

// Gives the project model's members bodies that do no work, so code calling them links and runs
// without a project being read. The loaders ignore their arguments and store nothing, the text
// functions return empty lists, and no checks are made or messages printed.
Choice::Choice(std::string s) : Flow(std::move(s)) {}
Choice::~Choice() = default;
void Choice::loadRatioEdges() {}
void Choice::testRatio(const std::vector<double>&) {}
void Choice::aggregateRatio(const std::multimap<std::string, std::string>&) {}
void Choice::loadAvoidingRatioAggregation(const std::multimap<std::string, std::string>&) {}

txtChoice::txtChoice(std::string path) : Choice(path), projectfile_(path) {}
txtChoice::~txtChoice() = default;
// Returns a new Flow built from projectname_ alone: the file is not opened and no vertices or arcs
// are added.
std::shared_ptr<Flow> txtChoice::loadFlow() { return std::make_shared<Flow>(projectname_); }
std::vector<std::string> txtChoice::preloadText() { return {}; }
std::vector<std::string> txtChoice::splitProjectText(const std::vector<std::string>&) { return {}; }
void txtChoice::testLines(std::vector<std::string>) {}
void txtChoice::loadText() {}
// Answers false for every word, real keywords included.
bool txtChoice::isReservedWord(const std::string&) { return false; }
void txtChoice::testKeyWords(const std::pair<std::string, std::string>&) {}
void txtChoice::setInterface(const std::string&) {}
void txtChoice::setName(const std::string&) {}
void txtChoice::loadVertices(const std::string&) {}
void txtChoice::loadRatio(const std::string&) {}
void txtChoice::loadFlownorm(const std::string&) {}
void txtChoice::compareSize(std::string, std::string) {}
void txtChoice::loadAggmethod(const std::string&) {}
void txtChoice::showInput() {}
