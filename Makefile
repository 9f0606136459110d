# Thin wrapper over CMake for the two everyday commands.
#   make demo  - install what is missing, build the two programs, run the demo model (pages land
#                in out/demo/)
#   make test  - install what is missing, build everything (the Python package kaldor in
#                build/python too), run every test
#   make test-thread - the tests that run on several threads, under ThreadSanitizer (clang)
#   make fuzz  - build the libFuzzer targets with clang and run each for FUZZ_SECONDS
#   make install [PREFIX=/usr/local] - build, then install kaldor, kaldor-export, kaldor-sweep,
#                                      their manual pages and the Python package kaldor (in
#                                      PREFIX/lib/python3/dist-packages; DESTDIR is honoured)
#   make web   - the browser page, compiled with emscripten, into build-web/site/
#   make serve-web [WEB_PORT=8000] - build the page and serve it on 127.0.0.1
#   make test-web - the page's tests in a real browser (headless chromium)
BUILD ?= build
BUILD_WEB ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_model_file fuzz_results_file fuzz_dialogue fuzz_fixed_field fuzz_port_output \
                fuzz_run_read_back fuzz_export

.PHONY: deps configure build demo test test-sanitize test-thread fuzz bench format clean install \
        web serve-web test-web

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo needs the two programs only, not the tests and benchmarks.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kaldor kaldor-export
	@bash scripts/run-demo.sh $(BUILD)/kaldor

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DKALDOR_SANITIZE=ON -DKALDOR_BUILD_BENCHMARKS=OFF -DKALDOR_PYTHON=ON >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# Runs on threads of their own in one process: the whole program (tests/program), the page
# writers (tests/pages) and a study's samples (tests/sweep), watched by ThreadSanitizer.
THREAD_TESTS := kaldor_program_tests kaldor_pages_tests kaldor_sweep_tests
test-thread: deps
	@cmake -S . -B $(BUILD)-thread -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDOR_THREAD_SANITIZE=ON -DKALDOR_BUILD_BENCHMARKS=OFF -DKALDOR_PYTHON=OFF >/dev/null
	@cmake --build $(BUILD)-thread -j $(JOBS) --target $(THREAD_TESTS)
	@cd $(BUILD)-thread && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure --no-tests=error -j $(JOBS) -R 'ConcurrentRuns|Threads'

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDOR_FUZZ=ON -DKALDOR_BUILD_BENCHMARKS=OFF -DKALDOR_PYTHON=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@bash scripts/run-fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The page is a build of its own (web/CMakeLists.txt, configured by emscripten's emcmake);
# the program's builds above never compile it. Its tests compare the page with the programs of
# the native build.
web: deps
	@emcmake cmake -S web -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release \
		-DKALDOR_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(BUILD_WEB) -j $(JOBS)
	@echo "The page is in $(BUILD_WEB)/site/; make serve-web serves it."

serve-web: web
	@echo "Serving $(BUILD_WEB)/site/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@/usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(BUILD_WEB)/site

test-web: configure web
	@cmake --build $(BUILD) -j $(JOBS) --target kaldor kaldor-export
	@cd $(BUILD_WEB) && ctest --output-on-failure -j $(JOBS)

# Without PREFIX the build's CMAKE_INSTALL_PREFIX holds (/usr/local unless configured).
install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done
	@python3 bench/demo_page_ratio.py $(BUILD)/kaldor
	@python3 bench/process_ratios.py $(BUILD)
	@/usr/bin/python3 bench/python_run.py $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-thread $(BUILD)-fuzz $(BUILD_WEB)
