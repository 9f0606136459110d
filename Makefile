# Thin wrapper over CMake for the two everyday commands.
#   make demo  - install what is missing, build, run the demo model (pages land in out/demo/)
#   make test  - install what is missing, build, run every test
#   make install [PREFIX=/usr/local] - build, then install kaldor, kaldor-export and their
#                                      manual pages (DESTDIR is honoured for staging)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build demo test test-sanitize bench format clean install

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/run-demo.sh $(BUILD)/kaldor

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DKALDOR_SANITIZE=ON -DKALDOR_BUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Without PREFIX the build's CMAKE_INSTALL_PREFIX holds (/usr/local unless configured).
install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(BUILD)-sanitize
