# Two entry points: `make run` builds and starts Ostrel', `make test` runs every test suite.
# Both install what they need first (outils/installer.sh: apt packages, then npm ci).
BUILD ?= build
.PHONY: run test installer construire bench

run: construire
	./$(BUILD)/ostrel

test: construire
	@./outils/lancer-tests.sh $(BUILD)

installer:
	@./outils/installer.sh

construire: installer
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$$(nproc)

bench: construire
	@./outils/lancer-bench.sh $(BUILD)
