// test stub
