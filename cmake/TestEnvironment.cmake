# Not a module of the build: CTest reads this before it runs the tests of a folder (see
# links_use_test_environment). Tests inherit CTest's environment, so every test, and every process
# it starts, runs without the proxy settings of the machine, which libcurl would otherwise take
# for the requests meant for the test service on 127.0.0.1. The tests of proxies set them on purpose.
foreach(variable http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY)
  unset(ENV{${variable}})
endforeach()
