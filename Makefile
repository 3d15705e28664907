# Two entry points: `make run` builds and starts Ostrel', `make test` runs every test suite.
# Both install what they need first (outils/installer.sh: apt packages, then npm ci).
BUILD ?= build
.PHONY: run test installer construire paquet bench tests-hote tests-interface tests-navigateur tests-application

run: construire
	./$(BUILD)/ostrel

test: construire
	@./outils/lancer-tests.sh $(BUILD)

installer:
	@./outils/installer.sh

# The export package is generated from the interface modules before they are embedded.
paquet: installer
	@[ ! -f outils/paquet.js ] || node outils/paquet.js

construire: paquet
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$$(nproc)

bench: construire
	@./outils/lancer-bench.sh $(BUILD)
